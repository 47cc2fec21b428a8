// A payroll run's working set: the run's rows under its temporary key, copied
// from the stored run, read, written and removed a line, a deduction, an
// adjustment or a hand-made journal line at a time.

#include "payroll/PayrollRun.h"

#include "common/ChangeStamps.h"
#include "common/ParameterRow.h"
#include "common/WorkingSets.h"
#include "data/Transaction.h"
#include "payroll/PayrollRunRows.h"

#include <map>

namespace tallora::payroll {

using namespace tallora;
using namespace runrows;
using data::Command;
using data::Connection;
using data::Transaction;

namespace {

Rate ReadRate(Command& q, const char* value, const char* type) {
    return {money(q.value(QString::fromLatin1(value))), q.value(QString::fromLatin1(type)).toInt()};
}

// The twin in `accounts` of `account` of `others`: the row whose IDC_DOC
// names it, or the row its IDC_DOC names; 0 when it has none.
int AccountTwin(Connection& db, const QString& accounts, const QString& others, int account) {
    return db
        .scalar(QStringLiteral("SELECT ID_CTC FROM %1 WHERE IDC_DOC = ? UNION SELECT IDC_DOC FROM "
                               "%2 WHERE ID_CTC = ? AND IDC_DOC > 0 LIMIT 1")
                    .arg(accounts, others),
                {account, account})
        .toInt();
}

} // namespace

// The month is padded to two digits, so year 2024 and month 3 give 202403. postEntry puts this
// text in the journal tag.
QString RunHeader::periodText() const {
    return year + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

RunBooks ReadBooks(Connection& db) {
    return BooksOf(db, ParameterRow::only(db, {"CON_PMT"}).book());
}

// Decides which database holds which book. With book 1, or with no mirror configured, the own
// database is A and the mirror, possibly an empty name, is B. Otherwise the mirror is A and the
// own database is B. `two` needs both book 2 and a mirror, so book 2 without a mirror works as a
// single book A in the own database.
RunBooks BooksOf(Connection& db, int book) {
    RunBooks books;
    books.own = db.databaseName();
    if (book == 1 || db.mirrorDatabaseName().isEmpty()) {
        books.a = db.databaseName();
        books.b = db.mirrorDatabaseName();
    } else {
        books.a = db.mirrorDatabaseName();
        books.b = db.databaseName();
    }
    books.two = book == 2 && !db.mirrorDatabaseName().isEmpty();
    return books;
}

// The books are read once, here, so a later change of the parameter row doesn't reach an object
// that already exists.
PayrollRun::PayrollRun(Connection& db, int temporaryKey)
    : db_(db), books_(ReadBooks(db)), key_(temporaryKey) {}

QString PayrollRun::t(Book book, const char* table) const {
    return Connection::qualified(books_.of(book), QString::fromLatin1(table));
}

QString PayrollRun::own(const char* table) const {
    return Connection::qualified(books_.own, QString::fromLatin1(table));
}

// Duplicates the stored rows under the temporary key and leaves the originals alone until save
// replaces them. It clears nothing itself, so open calls discard first; otherwise rows left under
// the key would be mixed with the copies. The change stamps (COD_EDM) are copied as they are.
void PayrollRun::copyStored(int id) {
    std::vector<Book> bookList{Book::A};
    if (books_.two)
        bookList.push_back(Book::B);
    for (Book b : bookList) {
        QStringList columns;
        for (const char* c : LineColumns)
            columns << QString::fromLatin1(c);
        const QString cols = columns.join(QStringLiteral(", "));
        db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, %2, COD_EDM) SELECT ?, "
                                "COD_EMP, %2, COD_EDM FROM %1 WHERE COD_NMN = ?")
                     .arg(t(b, "NMN_DTA"), cols),
                 {key_, id});
        db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_FDC, COD_EMP, COD_PNMN, COD_PMES, "
                                "DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, COD_EDM) SELECT ?, COD_FDC, "
                                "COD_EMP, COD_PNMN, COD_PMES, DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, "
                                "COD_EDM FROM %1 WHERE COD_NMN = ?")
                     .arg(t(b, "NMN_DTA2")),
                 {key_, id});
        db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_CTC, DR_CTA, CR_CTA, AUT_CTA, "
                                "COD_EDM) SELECT ?, COD_CTC, DR_CTA, CR_CTA, AUT_CTA, COD_EDM "
                                "FROM %1 WHERE COD_NMN = ?")
                     .arg(t(b, "NMN_CTA")),
                 {key_, id});
    }
    // Adjustments are kept once, in the own database, whichever book that is, so they are copied
    // outside the loop over the books.
    db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, COD_TAJ, VAL_AJT, COD_EDM) "
                            "SELECT ?, COD_EMP, COD_TAJ, VAL_AJT, COD_EDM FROM %1 WHERE "
                            "COD_NMN = ?")
                 .arg(own("NMN_DTA3")),
             {key_, id});
}

// Builds the statement only; the caller binds the run's key first and then the values for any
// placeholders in `also`. The aliased form of DELETE is used because it accepts an index hint,
// which the plain form does not. That form takes no LIMIT, so the deletes of a single row
// elsewhere are written out in full. A table missing from `keys` makes at() throw
// std::out_of_range, so a new run table needs its index added here.
QString PayrollRun::RunDelete(const QString& database, const char* table, const char* also) {
    static const std::map<QString, QString> keys{{"NMN_DTA", "RUN_EMP"},
                                                 {"NMN_DTA2", "RUN_EMP"},
                                                 {"NMN_DTA3", "COD_NMN"},
                                                 {"NMN_CTA", "COD_NMN"},
                                                 {"PTEM_NMN", "COD_NMN"}};
    const QString name = QString::fromLatin1(table);
    QString sql = QStringLiteral("DELETE r FROM %1 AS r FORCE INDEX (%2) WHERE r.COD_NMN = ?")
                      .arg(Connection::qualified(database, name), keys.at(name));
    if (also)
        sql += QStringLiteral(" AND ") + QString::fromLatin1(also);
    return sql;
}

QStringList PayrollRun::ownTables() const {
    // The working set's tables in the own database, which a program that
    // ended without closing the run leaves for the next start-up to remove.
    QStringList tables{QStringLiteral("NMN_DTA3")};
    // Only tables that live in the own database are listed. With two books those are book B's,
    // since book A is then in the mirror; with a single book A in the own database they are book
    // A's.
    for (Book b : {Book::A, Book::B})
        if (books_.of(b) == books_.own && (b == Book::A || books_.two))
            for (const char* t : {"NMN_DTA", "NMN_DTA2", "NMN_CTA"})
                tables.push_back(QString::fromLatin1(t));
    return tables;
}

// Starts the working set over for run `id`, or empty for a new run when `id` is 0. The order
// matters: old rows under the key are discarded, the tables are recorded as holding a working set,
// and only then are rows copied in. totales comes last because the rows must be in place by then.
void PayrollRun::open(int id) {
    runId_ = id;
    Transaction::retrying(db_, [&] {
        discard();
        for (const QString& table : ownTables())
            RecordWorkingSet(db_, key_, table, QStringLiteral("COD_NMN"));
        if (id > 0)
            copyStored(id);
        // Cleared inside the retried block, so a second attempt doesn't build on the shares of the
        // first. recordLoans later prefers these shares to the ones it reads at save time.
        shares_.clear();
        if (id > 0) {
            RunHeader stored;
            stored.id = id;
            // Only the id and the date of this header are filled in from the stored run; its other
            // fields keep their defaults.
            stored.date = db_.scalar(QStringLiteral("SELECT FCH_NMN FROM %1 WHERE ID_NMN = ?")
                                         .arg(own("DAT_NMN")),
                                     {id})
                              .toDate();
            shares_ = loanShares(stored, false);
        }
        totales();
        return 0;
    });
}

// Removes the rows under the temporary key from book B whenever it has a database, even if the run
// uses one book, whereas copyStored fills B only when there are two. The record of the working set
// is dropped after the rows it stands for.
void PayrollRun::discard() {
    std::vector<Book> bookList{Book::A};
    if (!books_.b.isEmpty())
        bookList.push_back(Book::B);
    Transaction::retrying(db_, [&] {
        for (Book b : bookList)
            for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA"})
                db_.exec(RunDelete(books_.of(b), table), {key_});
        db_.exec(RunDelete(books_.own, "NMN_DTA3"), {key_});
        ForgetWorkingSets(db_, key_, ownTables());
    });
}

// Turns an account number of the own database into the number the same account has in the book's
// database; ownAccount goes the other way by swapping the two tables. Gives 0 when there is no
// counterpart, which callers must check before storing it.
int PayrollRun::bookAccount(Book book, int account) {
    if (books_.of(book) == books_.own || account == 0)
        return account;
    return AccountTwin(db_, t(book, "DAT_CTC"), own("DAT_CTC"), account);
}

int PayrollRun::ownAccount(Book book, int account) {
    if (books_.of(book) == books_.own || account == 0)
        return account;
    return AccountTwin(db_, own("DAT_CTC"), t(book, "DAT_CTC"), account);
}

// `account` is a number of the own database and is translated here, but the account in `replacing`
// goes to removeLine untouched and so must already be the book's own number. Account 0 is refused
// along with one that has no twin.
void PayrollRun::putHandLine(Book book, int account, Money debit, Money credit,
                             const std::optional<std::tuple<int, Money, Money>>& replacing) {
    const int inBook = bookAccount(book, account);
    if (inBook == 0)
        throw RunRefused(QStringLiteral("La Cuenta no existe en la Contabilidad de la Nomina %1")
                             .arg(book == Book::A ? QStringLiteral("A") : QStringLiteral("B")));
    // Removal and insertion share one transaction, so a failed insert doesn't lose the line being
    // replaced. AUT_CTA is written as 0 to mark the line as hand-made; save looks for 1 when it
    // checks automatic lines on no account.
    Transaction::retrying(db_, [&] {
        if (replacing)
            removeLine(book, std::get<0>(*replacing), std::get<1>(*replacing),
                       std::get<2>(*replacing));
        db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_CTC, DR_CTA, CR_CTA, AUT_CTA, "
                                "COD_EDM) VALUES (?, ?, ?, ?, 0, ?)")
                     .arg(t(book, "NMN_CTA")),
                 {key_, inBook, bound(debit), bound(credit), NewChangeStamp(0)});
        return 0;
    });
}

// Journal lines are matched by their contents. LIMIT 1 keeps duplicates apart: of two equal debits
// of 500 on one account, one is removed and the other stays.
void PayrollRun::removeLine(Book book, int account, Money debit, Money credit) {
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_CTC = ? AND DR_CTA = ? AND "
                            "CR_CTA = ? LIMIT 1")
                 .arg(t(book, "NMN_CTA")),
             {key_, account, bound(debit), bound(credit)});
}

// Adds up the real values (VAL2_DDC), not the typed ones, since a typed value may be a percentage.
// Rows that come from invoices count too. An employee with no rows gives 0, because COALESCE
// replaces the NULL that SUM returns.
Money PayrollRun::deductionsOf(Book book, int employee) {
    return money(db_.scalar(QStringLiteral("SELECT COALESCE(SUM(VAL2_DDC), 0) FROM %1 WHERE "
                                           "COD_NMN = ? AND COD_EMP = ?")
                                .arg(t(book, "NMN_DTA2")),
                            {key_, employee}));
}

// Leaves out the open run, because ChristmasSalary adds this line's gross itself. If runs 10 and
// 11 paid 20,000 each and run 12 is open with 20,000, this gives 40,000 and the Christmas salary
// is 60,000 / 12 = 5,000. Counting the stored run 12 as well would add its gross twice.
Money PayrollRun::yearToDateGross(Book book, int employee, const QString& year) {
    // The headers are the own database's: each book keeps its lines under them.
    return money(db_.scalar(QStringLiteral("SELECT COALESCE(SUM(l.PNB_EMP), 0) FROM %1 AS l "
                                           "INNER JOIN %2 AS h ON h.ID_NMN = l.COD_NMN WHERE "
                                           "l.COD_EMP = ? AND h.PAN_NMN = ? AND h.ID_NMN <> ?")
                                .arg(t(book, "NMN_DTA"), own("DAT_NMN")),
                            {employee, year, runId_}));
}

// Both books' calls read the same row, the one with the lowest ID_NPMT in the own database.
// Without a row the default rates stand, fixed amounts of zero, so nothing is contributed.
Contributions PayrollRun::contributions() {
    Contributions c;
    Command q(db_, QStringLiteral("SELECT IFTP_NPMT, COD_TCP, DAFP_NPMT, COD_TCP2, DARS_NPMT, "
                                  "COD_TCP3 FROM %1 ORDER BY ID_NPMT LIMIT 1")
                       .arg(own("DAT_NPMT")));
    q.exec();
    if (q.next())
        c = {ReadRate(q, "IFTP_NPMT", "COD_TCP"), ReadRate(q, "DAFP_NPMT", "COD_TCP2"),
             ReadRate(q, "DARS_NPMT", "COD_TCP3")};
    return c;
}

LineValues PayrollRun::lineOf(Book book, int employee) {
    QStringList columns;
    for (const char* c : LineColumns)
        columns << QString::fromLatin1(c);
    Command q(db_, QStringLiteral("SELECT %1 FROM %2 WHERE COD_NMN = ? AND COD_EMP = ? LIMIT 1")
                       .arg(columns.join(QStringLiteral(", ")), t(book, "NMN_DTA")));
    q.bind(key_).bind(employee).exec();
    LineValues l;
    if (!q.next())
        return l;
    // Paired by position with LineColumns, which also gives the SELECT its order. A column added
    // or moved there needs the same change here, or amounts land in the wrong fields without an
    // error.
    Money* fields[] = {&l.PNB,  &l.NHE,  &l.BNS, &l.INS, &l.ALM1, &l.CXP, &l.TING, &l.TSR,
                       &l.INF,  &l.ARS,  &l.AFP, &l.SAM, &l.PRE,  &l.ASA, &l.PAT,  &l.ALM2,
                       &l.TDDC, &l.TEGR, &l.PNN, &l.PEE, &l.PEC,  &l.PTE, &l.XMS};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = money(q.value(i));
    return l;
}

// Computes and returns the line without storing it; writeLine does that. `typed` is a copy, so a
// refusal leaves the caller's values unchanged.
LineValues PayrollRun::recomputeLine(Book book, int employee, LineValues typed) {
    QString name;
    const int form = PaymentFormOf(db_, t(book, "DAT_EMP"), employee, name);
    // The Christmas salary comes from the working set's row, not from the caller, so whatever
    // `typed` carries in XMS is ignored. An employee with no line yet gets zero.
    typed.XMS = lineOf(book, employee).XMS;
    try {
        RecomputeLine(book, typed, deductionsOf(book, employee), contributions(), form);
    } catch (const PaymentFormError&) {
        // The arithmetic knows only the number of the form; the error is thrown again here with
        // the employee's name.
        throw PaymentFormRefused(name);
    }
    return typed;
}

// Employee 0 is answered without a query. addAdjustment relies on this when an employee has no
// twin or the run has no second book.
bool PayrollRun::hasLine(Book book, int employee) {
    return employee > 0 && db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN = ? "
                                                     "AND COD_EMP = ?")
                                          .arg(t(book, "NMN_DTA")),
                                      {key_, employee})
                                   .toInt() > 0;
}

// A line is written, or removed, whole and started over after a deadlock
// with another run's rows of the same index.
void PayrollRun::writeLine(Book book, int employee, const LineValues& values) {
    QVariantList params = LineValuesList(values);
    // Key and employee go last because the WHERE clause follows the SET list, whose placeholders
    // take the line's values first.
    params << key_ << employee;
    Transaction::retrying(db_, [&] {
        // A missing line is first inserted with just its keys, so new and existing lines both get
        // their amounts from the same UPDATE.
        if (!hasLine(book, employee))
            db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP) VALUES (?, ?)")
                         .arg(t(book, "NMN_DTA")),
                     {key_, employee});
        db_.exec(QStringLiteral("UPDATE %1 SET %2, %3 WHERE COD_NMN = ? AND COD_EMP = ?")
                     .arg(t(book, "NMN_DTA"), LineAssignments(), ChangeStampRenewal()),
                 params);
    });
}

void PayrollRun::removeEmployeeLine(Book book, int employee) {
    Transaction::retrying(db_, [&] {
        db_.exec(RunDelete(books_.of(book), "NMN_DTA", "COD_EMP = ?"), {key_, employee});
        // Deduction rows that carry an invoice number stay in the working set; claimPending still
        // picks them up when the run is saved.
        db_.exec(RunDelete(books_.of(book), "NMN_DTA2", "COD_EMP = ? AND COD_FDC = 0"),
                 {key_, employee});
    });
}

// Replaces the employee's deduction rows without an invoice, hand-made ones included, with his
// standing deductions. `income` is the base for percentages: 5% with an income of 20,000 is stored
// with a real value of 1,000. The payroll line itself is not written here.
void PayrollRun::chooseEmployee(Book book, int employee, Money income) {
    Transaction::retrying(db_, [&] {
        db_.exec(RunDelete(books_.of(book), "NMN_DTA2", "COD_EMP = ? AND COD_FDC = 0"),
                 {key_, employee});
        Command s(db_, QStringLiteral("SELECT DSC_DDC, COD_TCP, VAL_DDC FROM %1 WHERE COD_EMP = ?")
                           .arg(t(book, "EMP_DTA5")));
        s.bind(employee).exec();
        std::vector<DeductionRow> rows;
        while (s.next()) {
            DeductionRow r;
            r.employee = employee;
            r.description = s.value(0).toString();
            r.calcType = s.value(1).toInt();
            r.value = money(s.value(2));
            // The real value at once, as a generated line takes it.
            r.real = RateAmount({r.value, r.calcType}, income);
            rows.push_back(r);
        }
        // Written only after all the standing rows have been read, so the inserts don't run in the
        // middle of the open query.
        for (const DeductionRow& r : rows)
            putDeduction(book, r, std::nullopt);
    });
}

std::vector<PayrollRun::DeductionRow> PayrollRun::deductionRows(Book book, int employee) {
    Command q(db_, QStringLiteral("SELECT COD_EMP, COD_FDC, DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, "
                                  "COD_PMES, COD_PNMN, COD_EDM FROM %1 WHERE COD_NMN = ? AND "
                                  "COD_EMP = ?")
                       .arg(t(book, "NMN_DTA2")));
    q.bind(key_).bind(employee).exec();
    std::vector<DeductionRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                        q.value(3).toInt(), money(q.value(4)), money(q.value(5)),
                        q.value(6).toInt(), q.value(7).toInt(), q.value(8).toInt()});
    return rows;
}

namespace {

// The one working-set row that is `r` (rows have no key of their own).
QString DeductionMatch() {
    // Its eight placeholders are filled by DeductionKey, so the two must list the same columns in
    // the same order. The stamp is part of the match: a row stamped anew since it was read is no
    // longer found, and the delete then removes nothing.
    return QStringLiteral("COD_NMN = ? AND COD_EMP = ? AND COD_FDC = ? AND DSC_DDC = ? AND "
                          "COD_TCP = ? AND VAL_DDC = ? AND VAL2_DDC = ? AND COD_EDM = ?");
}

QVariantList DeductionKey(int key, const PayrollRun::DeductionRow& r) {
    return {key,        r.employee,     r.invoice,     r.description,
            r.calcType, bound(r.value), bound(r.real), r.stamp};
}

} // namespace

// Changes deduction rows only. The line's TDDC and net pay stay as they were until the line is
// recomputed from deductionsOf and written. With `replacing`, the old row goes and the new one
// comes in the same transaction, under a fresh stamp.
void PayrollRun::putDeduction(Book book, const DeductionRow& row,
                              const std::optional<DeductionRow>& replacing) {
    Transaction::retrying(db_, [&] {
        if (replacing)
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1")
                         .arg(t(book, "NMN_DTA2"), DeductionMatch()),
                     DeductionKey(key_, *replacing));
        db_.exec(
            QStringLiteral("INSERT INTO %1 (COD_NMN, COD_FDC, COD_EMP, COD_PNMN, COD_PMES, "
                           "DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, COD_EDM) VALUES (?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?)")
                .arg(t(book, "NMN_DTA2")),
            {key_, row.invoice, row.employee, row.period, row.month, row.description, row.calcType,
             bound(row.value), bound(row.real), NewChangeStamp(0)});
    });
}

void PayrollRun::removeDeduction(Book book, const DeductionRow& row) {
    Transaction::retrying(db_, [&] {
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1")
                     .arg(t(book, "NMN_DTA2"), DeductionMatch()),
                 DeductionKey(key_, row));
    });
}

// Not limited to this run: it gathers the descriptions used in the book's whole table, saved runs
// and working sets alike.
QStringList PayrollRun::deductionDescriptions(Book book) {
    QStringList out;
    Command q(db_, QStringLiteral("SELECT DISTINCT DSC_DDC FROM %1 WHERE DSC_DDC <> '' ORDER BY "
                                  "DSC_DDC")
                       .arg(t(book, "NMN_DTA2")));
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Stores the adjustment, then carries its effect into the lines of both books in the same
// transaction, so a refused payment form also undoes the new row. The adjustment holds the
// employee's number in the own database, which has to be translated for a book kept in the other
// one.
void PayrollRun::addAdjustment(const Adjustment& a, const RunHeader& header) {
    Transaction::retrying(db_, [&] {
        db_.exec(
            QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, COD_TAJ, VAL_AJT, COD_EDM) VALUES "
                           "(?, ?, ?, ?, ?)")
                .arg(own("NMN_DTA3")),
            {key_, a.employee, a.type, bound(a.value), NewChangeStamp(0)});
        auto twin = [&](Book book) {
            if (books_.of(book) == books_.own)
                return a.employee;
            const auto map = TwinMap(db_, books_.own, books_.of(book));
            auto it = map.find(a.employee);
            return it == map.end() ? 0 : it->second;
        };
        const int empA = twin(Book::A);
        const int empB = books_.two ? twin(Book::B) : 0;
        // Without a line in book A there is nothing to recompute; the adjustment row is still
        // kept.
        if (!hasLine(Book::A, empA))
            return;
        const bool pays = PaysChristmas(header.month, header.period);
        // The gross must already be moved when this runs, since total income, book A's
        // contributions and the Christmas salary are all worked out from it.
        auto recompute = [&](Book book, int employee, LineValues& l) {
            QString name;
            const int form = PaymentFormOf(db_, t(book, "DAT_EMP"), employee, name);
            try {
                RecomputeAdjusted(book, l, deductionsOf(book, employee), contributions(), form,
                                  pays, yearToDateGross(book, employee, header.year));
            } catch (const PaymentFormError&) {
                throw PaymentFormRefused(name);
            }
            writeLine(book, employee, l);
        };
        LineValues a1 = lineOf(Book::A, empA);
        // Money moves only if the employee has a line in both books. Otherwise book A's gross
        // stays as it is, though its line is still recomputed below.
        if (hasLine(Book::B, empB)) {
            LineValues b1 = lineOf(Book::B, empB);
            // Positive means from A to B. A type 1 adjustment of 500 takes A from 10,000 to 9,500
            // and B from 3,000 to 3,500; type 2 of 500 does the reverse. Other types move nothing.
            // The signs agree with BookGross, which applies the same adjustments when a line is
            // generated.
            const Money moved = a.type == 1 ? a.value : a.type == 2 ? -a.value : Money();
            a1.PNB -= moved;
            b1.PNB += moved;
            recompute(Book::B, empB, b1);
        }
        recompute(Book::A, empA, a1);
    });
}

// Swaps the stored row in one transaction and leaves the payroll lines alone: unlike
// addAdjustment, it neither moves gross between the books nor recomputes.
void PayrollRun::modifyAdjustment(const Adjustment& old, const Adjustment& now) {
    Transaction::retrying(db_, [&] {
        removeAdjustment(old);
        db_.exec(
            QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, COD_TAJ, VAL_AJT, COD_EDM) VALUES "
                           "(?, ?, ?, ?, ?)")
                .arg(own("NMN_DTA3")),
            {key_, now.employee, now.type, bound(now.value), NewChangeStamp(0)});
    });
}

// `a` must carry the stamp it was read with, which tells apart adjustments equal in employee, type
// and value. Only the row goes; the amounts on the lines are not touched.
void PayrollRun::removeAdjustment(const Adjustment& a) {
    Transaction::retrying(db_, [&] {
        db_.exec(
            QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_EMP = ? AND COD_TAJ = ? AND "
                           "VAL_AJT = ? AND COD_EDM = ? LIMIT 1")
                .arg(own("NMN_DTA3")),
            {key_, a.employee, a.type, bound(a.value), a.stamp});
    });
}

} // namespace tallora::payroll
