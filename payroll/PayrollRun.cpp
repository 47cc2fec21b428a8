#include "payroll/PayrollRun.h"

#include "common/ChangeStamps.h"
#include "common/NamedMasters.h"
#include "common/ParameterRow.h"
#include "common/WorkingSets.h"
#include "data/Command.h"
#include "data/Transaction.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"

#include <algorithm>
#include <set>

namespace tallora::payroll {

using namespace tallora;
using data::Command;
using data::Connection;
using data::Transaction;

namespace {

Money money(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

QVariant bound(Money m) {
    return QVariant::fromValue(m);
}

// The run's header in the mirror: its entries are the entries' twins.
const DocumentMirror RunMirror{
    QStringLiteral("DAT_NMN"),
    QStringLiteral("ID_NMN"),
    {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO"), QString(), QStringLiteral("ID_DRO")},
     {QStringLiteral("COD_DRO2"), QStringLiteral("DAT_DRO"), QStringLiteral("DAT_DRO2"),
      QStringLiteral("ID_DRO")}},
    {}};

// The twin in `to` of each employee of `from`: the row its IDC_DOC names, or
// the row whose IDC_DOC names it.
std::map<int, int> TwinMap(Connection& db, const QString& from, const QString& to) {
    std::map<int, int> map;
    if (from == to) {
        Command all(db, QStringLiteral("SELECT ID_EMP FROM %1")
                            .arg(Connection::qualified(from, QStringLiteral("DAT_EMP"))));
        all.exec();
        while (all.next())
            map[all.value(0).toInt()] = all.value(0).toInt();
        return map;
    }
    Command q(db, QStringLiteral("SELECT f.ID_EMP, COALESCE(t1.ID_EMP, t2.ID_EMP) FROM %1 AS f "
                                 "LEFT JOIN %2 AS t1 ON f.IDC_DOC > 0 AND t1.ID_EMP = f.IDC_DOC "
                                 "LEFT JOIN %2 AS t2 ON t2.IDC_DOC = f.ID_EMP")
                      .arg(Connection::qualified(from, QStringLiteral("DAT_EMP")),
                           Connection::qualified(to, QStringLiteral("DAT_EMP"))));
    q.exec();
    while (q.next())
        if (!q.value(1).isNull())
            map.emplace(q.value(0).toInt(), q.value(1).toInt());
    return map;
}

const char* const LineColumns[] = {
    "PNB_EMP",  "NHE_EMP",  "BNS_EMP", "INS_EMP", "ALM1_EMP", "CXP_EMP", "TING_EMP", "TSR_EMP",
    "INF_EMP",  "ARS_EMP",  "AFP_EMP", "SAM_EMP", "PRE_EMP",  "ASA_EMP", "PAT_EMP",  "ALM2_EMP",
    "TDDC_EMP", "TEGR_EMP", "PNN_EMP", "PEE_EMP", "PEC_EMP",  "PTE_EMP", "XMS_EMP"};

QVariantList LineValuesList(const LineValues& l) {
    return {bound(l.PNB),  bound(l.NHE), bound(l.BNS), bound(l.INS),  bound(l.ALM1), bound(l.CXP),
            bound(l.TING), bound(l.TSR), bound(l.INF), bound(l.ARS),  bound(l.AFP),  bound(l.SAM),
            bound(l.PRE),  bound(l.ASA), bound(l.PAT), bound(l.ALM2), bound(l.TDDC), bound(l.TEGR),
            bound(l.PNN),  bound(l.PEE), bound(l.PEC), bound(l.PTE),  bound(l.XMS)};
}

Rate ReadRate(Command& q, const char* value, const char* type) {
    return {money(q.value(QString::fromLatin1(value))), q.value(QString::fromLatin1(type)).toInt()};
}

} // namespace

QString RunHeader::periodText() const {
    return year + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

const std::vector<JournalPair>& JournalPairs() {
    static const std::vector<JournalPair> pairs{
        {"PEE_EMP", "PEE1_CTC", "PEE2_CTC", "Pagos en Efetivo"},
        {"PEC_EMP", "PEC1_CTC", "PEC2_CTC", "Pagos en Cheques"},
        {"PTE_EMP", "PTE1_CTC", "PTE2_CTC", "Pagos en ACH"},
        {"TSR_EMP", "TSR1_CTC", "TSR2_CTC", "Tesoreria"},
        {"INF_EMP", "INF1_CTC", "INF2_CTC", "Infotep"},
        {"AFP_EMP", "AFP1_CTC", "AFP2_CTC", "Pagos AFP"},
        {"ARS_EMP", "ARS1_CTC", "ARS2_CTC", "Pagos ARS"},
        {"PRE_EMP", "PRE1_CTC", "PRE2_CTC", "Prestamos"},
        {"SAM_EMP", "SAM1_CTC", "SAM2_CTC", "SAM"},
        {"ASA_EMP", "ASA1_CTC", "ASA2_CTC", "Inasistencia"},
        {"PAT_EMP", "PAT1_CTC", "PAT2_CTC", "Otras Deducciones a Terceros"},
        {"ALM2_EMP", "ALM1_CTC", "ALM2_CTC", "Des. Almuerzo"},
        {"TDDC_EMP", "TDDC1_CTC", "TDDC2_CTC", "Otras Deducciones"},
    };
    return pairs;
}

RunBooks ReadBooks(Connection& db) {
    RunBooks books;
    books.own = db.databaseName();
    const int book = ParameterRow(db).book();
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

PayrollRun::PayrollRun(Connection& db, int temporaryKey)
    : db_(db), books_(ReadBooks(db)), key_(temporaryKey) {}

QString PayrollRun::t(Book book, const char* table) const {
    return Connection::qualified(books_.of(book), QString::fromLatin1(table));
}

QString PayrollRun::own(const char* table) const {
    return Connection::qualified(books_.own, QString::fromLatin1(table));
}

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
    db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, COD_TAJ, VAL_AJT, COD_EDM) "
                            "SELECT ?, COD_EMP, COD_TAJ, VAL_AJT, COD_EDM FROM %1 WHERE "
                            "COD_NMN = ?")
                 .arg(own("NMN_DTA3")),
             {key_, id});
}

std::vector<QString> PayrollRun::ownTables() const {
    // The working set's tables in the own database, which a program that
    // ended without closing the run leaves for the next start-up to remove.
    std::vector<QString> tables{QStringLiteral("NMN_DTA3")};
    for (Book b : {Book::A, Book::B})
        if (books_.of(b) == books_.own && (b == Book::A || books_.two))
            for (const char* t : {"NMN_DTA", "NMN_DTA2", "NMN_CTA"})
                tables.push_back(QString::fromLatin1(t));
    return tables;
}

void PayrollRun::open(int id) {
    runId_ = id;
    Transaction::retrying(db_, [&] {
        discard();
        for (const QString& table : ownTables())
            RecordWorkingSet(db_, key_, table, QStringLiteral("COD_NMN"));
        if (id > 0)
            copyStored(id);
        shares_.clear();
        if (id > 0) {
            RunHeader stored;
            stored.id = id;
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

void PayrollRun::discard() {
    std::vector<Book> bookList{Book::A};
    if (!books_.b.isEmpty())
        bookList.push_back(Book::B);
    Transaction::retrying(db_, [&] {
        for (Book b : bookList)
            for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA"})
                db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(t(b, table)),
                         {key_});
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(own("NMN_DTA3")), {key_});
        for (const QString& table : ownTables())
            ForgetWorkingSet(db_, key_, table);
    });
}

int PayrollRun::bookAccount(Book book, int account) {
    if (books_.of(book) == books_.own || account == 0)
        return account;
    const QVariant twin = db_.scalar(QStringLiteral("SELECT ID_CTC FROM %1 WHERE IDC_DOC = ? "
                                                    "UNION SELECT IDC_DOC FROM %2 WHERE ID_CTC "
                                                    "= ? AND IDC_DOC > 0 LIMIT 1")
                                         .arg(t(book, "DAT_CTC"), own("DAT_CTC")),
                                     {account, account});
    return twin.toInt();
}

int PayrollRun::ownAccount(Book book, int account) {
    if (books_.of(book) == books_.own || account == 0)
        return account;
    const QVariant twin = db_.scalar(QStringLiteral("SELECT ID_CTC FROM %1 WHERE IDC_DOC = ? "
                                                    "UNION SELECT IDC_DOC FROM %2 WHERE ID_CTC "
                                                    "= ? AND IDC_DOC > 0 LIMIT 1")
                                         .arg(own("DAT_CTC"), t(book, "DAT_CTC")),
                                     {account, account});
    return twin.toInt();
}

void PayrollRun::putHandLine(Book book, int account, Money debit, Money credit,
                             const std::optional<std::tuple<int, Money, Money>>& replacing) {
    const int inBook = bookAccount(book, account);
    if (inBook == 0)
        throw RunRefused(QStringLiteral("La Cuenta no existe en la Contabilidad de la Nomina %1")
                             .arg(book == Book::A ? QStringLiteral("A") : QStringLiteral("B")));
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

void PayrollRun::removeLine(Book book, int account, Money debit, Money credit) {
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_CTC = ? AND DR_CTA = ? AND "
                            "CR_CTA = ? LIMIT 1")
                 .arg(t(book, "NMN_CTA")),
             {key_, account, bound(debit), bound(credit)});
}

std::vector<PayrollRun::LoanShare> PayrollRun::loanShares(const RunHeader& header, bool lock) {
    // Each loan's instalment from what the other runs recorded for it: its
    // part, the last one (or any after it) what is still owed, never more.
    std::vector<LoanShare> shares;
    Command loans(db_, QStringLiteral("SELECT ID_PTEM, COD_EMP, VAL_PTEM, CNT_PTEM FROM %1 "
                                      "WHERE CNT_PTEM > 0 AND COD_EMP > 0 AND FCH_PTEM <= ? AND "
                                      "(EST_PTEM = 'PC' OR ID_PTEM IN (SELECT COD_PTEM FROM %2 "
                                      "WHERE COD_NMN = ?)) ORDER BY ID_PTEM%3")
                           .arg(t(Book::A, "DAT_PTEM"), t(Book::A, "PTEM_NMN"),
                                lock ? QStringLiteral(" FOR UPDATE") : QString()));
    loans.bind(header.date).bind(header.id > 0 ? header.id : 0).exec();
    while (loans.next()) {
        const int loan = loans.value(0).toInt();
        const Money value = money(loans.value(2));
        const int count = loans.value(3).toInt();
        Command taken(db_, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(VAL_CUO), 0) FROM %1 "
                                          "WHERE COD_PTEM = ? AND COD_NMN <> ?")
                               .arg(t(Book::A, "PTEM_NMN")));
        taken.bind(loan).bind(header.id).exec();
        taken.next();
        const int before = taken.value(0).toInt();
        const Money owed = value - money(taken.value(1));
        const Money amount = before >= count - 1
                                 ? owed
                                 : std::min(Kept(value.dividedBy(Money::fromInteger(count))), owed);
        if (amount > Money())
            shares.push_back({loan, loans.value(1).toInt(), amount});
    }
    return shares;
}

void PayrollRun::adopt(Book book, const RunHeader& header) {
    // Rows this run already holds stay with it; pending rows of its month and
    // period join it for employees with a line in this book.
    db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_FDC, COD_EMP, COD_PNMN, COD_PMES, "
                            "DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, COD_EDM) SELECT ?, d.COD_FDC, "
                            "d.COD_EMP, d.COD_PNMN, d.COD_PMES, d.DSC_DDC, d.COD_TCP, d.VAL_DDC, "
                            "d.VAL2_DDC, d.COD_EDM FROM %1 AS d WHERE d.COD_FDC > 0 AND "
                            "((? > 0 AND d.COD_NMN = ?) OR (d.COD_NMN = 0 AND d.COD_PMES = ? AND "
                            "d.COD_PNMN = ? AND d.COD_EMP IN (SELECT COD_EMP FROM %2 WHERE "
                            "COD_NMN = ?)))")
                 .arg(t(book, "NMN_DTA2"), t(book, "NMN_DTA")),
             {key_, header.id, header.id, header.month, header.period, key_});
}

void PayrollRun::generate(const RunHeader& header) {
    Transaction::retrying(db_, [&] {
        std::vector<Book> bookList{Book::A};
        if (books_.two)
            bookList.push_back(Book::B);
        // A generation recomputes the lines: the Christmas salary they received stays.
        std::map<Book, std::map<int, Money>> christmas;
        if (PaysChristmas(header.month, header.period))
            for (Book b : bookList) {
                Command q(db_, QStringLiteral("SELECT COD_EMP, XMS_EMP FROM %1 WHERE COD_NMN = ? "
                                              "AND XMS_EMP <> 0")
                                   .arg(t(b, "NMN_DTA")));
                q.bind(key_).exec();
                while (q.next())
                    christmas[b][q.value(0).toInt()] = money(q.value(1));
            }
        for (Book b : bookList) {
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(t(b, "NMN_DTA")),
                     {key_});
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(t(b, "NMN_DTA2")),
                     {key_});
            // The lines first, with their gross only: adoption needs them.
            db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, COD_EDM) SELECT ?, ID_EMP, "
                                    "0 FROM %2 WHERE COD_TIP = ? AND EST_EMP = 'AC'")
                         .arg(t(b, "NMN_DTA"), t(b, "DAT_EMP")),
                     {key_, header.type});
            adopt(b, header);
        }
        const std::map<int, int> aToB =
            books_.two ? TwinMap(db_, books_.a, books_.b) : std::map<int, int>{};
        const std::map<int, int> ownToA = TwinMap(db_, books_.own, books_.a);
        const std::map<int, int> ownToB =
            books_.two ? TwinMap(db_, books_.own, books_.b) : std::map<int, int>{};
        shares_ = loanShares(header, false);
        for (Book b : bookList)
            generateBook(b, header, aToB, ownToA, ownToB, christmas[b]);
        totales();
        return 0;
    });
}

void PayrollRun::generateBook(Book book, const RunHeader& header, const std::map<int, int>& aToB,
                              const std::map<int, int>& ownToA, const std::map<int, int>& ownToB,
                              const std::map<int, Money>& christmas) {
    const std::map<int, int>& ownMap = book == Book::A ? ownToA : ownToB;
    auto mapped = [](const std::map<int, int>& m, int key) {
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    };
    std::map<int, LineInputs> inputs;
    std::map<int, QString> names;
    {
        Command emp(db_, QStringLiteral("SELECT e.ID_EMP, e.SUBR_EMP, e.COD_TPG, "
                                        "CONCAT(e.NOM_EMP, ' ', e.APE_EMP) FROM %1 AS e "
                                        "INNER JOIN %2 AS l ON l.COD_EMP = e.ID_EMP WHERE "
                                        "l.COD_NMN = ?")
                             .arg(t(book, "DAT_EMP"), t(book, "NMN_DTA")));
        emp.bind(key_).exec();
        while (emp.next()) {
            LineInputs& in = inputs[emp.value(0).toInt()];
            in.salary = Money::fromDouble(emp.value(1).toDouble());
            in.payrollType = header.type;
            in.paymentForm = emp.value(2).toInt();
            names[emp.value(0).toInt()] = emp.value(3).toString();
        }
    }
    auto add = [&](int employee, Money LineInputs::*field, Money amount) {
        auto it = inputs.find(employee);
        if (it != inputs.end())
            it->second.*field += amount;
    };
    // Worker payments of the book's side, in the own database.
    {
        Command q(db_, QStringLiteral("SELECT a.COD_EMP, SUM(d.VAL_PGS) FROM %1 AS p INNER JOIN "
                                      "%2 AS d ON d.COD_PGS = p.ID_PGS INNER JOIN %3 AS o ON "
                                      "o.ID_ORD = d.COD_ORD INNER JOIN %4 AS a ON a.ID_AJR = "
                                      "p.COD_AJR WHERE p.PAN_PGS = ? AND p.COD_MES = ? AND "
                                      "p.COD_PNM = ? AND o.EST_AUD = ? GROUP BY a.COD_EMP")
                           .arg(own("DAT_PGS"), own("PGS_DTA"), own("DAT_ORD"), own("DAT_AJR")));
        q.bind(header.year)
            .bind(header.month)
            .bind(header.period)
            .bind(book == Book::A ? QStringLiteral("A") : QStringLiteral("B"))
            .exec();
        while (q.next())
            add(mapped(ownMap, q.value(0).toInt()), &LineInputs::workerPayments, money(q.value(1)));
    }
    // Adjustments of the run, in the own database.
    {
        Command q(db_, QStringLiteral("SELECT COD_EMP, COD_TAJ, SUM(VAL_AJT) FROM %1 WHERE "
                                      "COD_NMN = ? GROUP BY COD_EMP, COD_TAJ")
                           .arg(own("NMN_DTA3")));
        q.bind(key_).exec();
        while (q.next()) {
            const int taj = q.value(1).toInt();
            if (taj == 1 || taj == 2)
                add(mapped(ownMap, q.value(0).toInt()),
                    taj == 1 ? &LineInputs::adjustmentAtoB : &LineInputs::adjustmentBtoA,
                    money(q.value(2)));
        }
    }
    // The invoices charged to employees and the loan instalments, both of
    // book A's database, each deducted once: in book A when the employee has
    // a line there, else in book B through his twin.
    {
        std::set<int> aLines;
        Command q(
            db_,
            QStringLiteral("SELECT COD_EMP FROM %1 WHERE COD_NMN = ?").arg(t(Book::A, "NMN_DTA")));
        q.bind(key_).exec();
        while (q.next())
            aLines.insert(q.value(0).toInt());
        auto once = [&](int employee, Money LineInputs::*field, Money amount) {
            const bool inA = aLines.count(employee) > 0;
            if (book == Book::A && inA)
                add(employee, field, amount);
            else if (book == Book::B && !inA)
                add(mapped(aToB, employee), field, amount);
        };
        for (const auto& [employee, amount] : charges(header))
            once(employee, &LineInputs::invoices, amount);
        for (const LoanShare& s : shares_)
            once(s.employee, &LineInputs::loanInstalments, s.amount);
    }
    // Contributions of the own parameter row.
    Contributions contributions;
    {
        Command q(db_, QStringLiteral("SELECT IFTP_NPMT, COD_TCP, DAFP_NPMT, COD_TCP2, DARS_NPMT, "
                                      "COD_TCP3 FROM %1 ORDER BY ID_NPMT LIMIT 1")
                           .arg(own("DAT_NPMT")));
        q.exec();
        if (q.next())
            contributions = {ReadRate(q, "IFTP_NPMT", "COD_TCP"),
                             ReadRate(q, "DAFP_NPMT", "COD_TCP2"),
                             ReadRate(q, "DARS_NPMT", "COD_TCP3")};
    }
    QStringList sets;
    for (const char* c : LineColumns)
        sets << QStringLiteral("%1 = ?").arg(QString::fromLatin1(c));
    for (auto& [employee, in] : inputs) {
        std::vector<Deduction> standing;
        Command s(db_, QStringLiteral("SELECT DSC_DDC, COD_TCP, VAL_DDC FROM %1 WHERE COD_EMP = ?")
                           .arg(t(book, "EMP_DTA5")));
        s.bind(employee).exec();
        while (s.next())
            standing.push_back(
                {s.value(0).toString(), s.value(1).toInt(), money(s.value(2)), Money()});
        const Money other = deductionsOf(book, employee);
        if (auto kept = christmas.find(employee); kept != christmas.end())
            in.christmas = kept->second;
        LineValues line;
        try {
            line = GenerateLine(book, in, standing, other, contributions);
        } catch (const PaymentFormError&) {
            throw RunRefused(
                QStringLiteral("El Empleado %1 no tiene una Forma de Pago valida (Efectivo, "
                               "Cheque o Transferencia)")
                    .arg(names[employee]));
        }
        for (const Deduction& d : standing)
            db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_FDC, COD_EMP, COD_PNMN, "
                                    "COD_PMES, DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC, COD_EDM) "
                                    "VALUES (?, 0, ?, 0, 0, ?, ?, ?, ?, 0)")
                         .arg(t(book, "NMN_DTA2")),
                     {key_, employee, d.description, d.calcType, bound(d.value), bound(d.real)});
        QVariantList values = LineValuesList(line);
        values << key_ << employee;
        db_.exec(
            QStringLiteral("UPDATE %1 SET %2, %3 WHERE COD_NMN = ? AND COD_EMP = ?")
                .arg(t(book, "NMN_DTA"), sets.join(QStringLiteral(", ")), ChangeStampRenewal()),
            values);
    }
}

std::map<int, Money> PayrollRun::charges(const RunHeader& header) {
    // A charge a pending row carries is deducted through that row alone.
    std::map<int, Money> charged;
    const QDate first(header.year.toInt(), header.month, 1);
    if (!first.isValid())
        return charged;
    Command q(db_, QStringLiteral("SELECT f.COD_EMP, f.TOT_FDC, f.COD_MND, f.TDC_FDC FROM %1 AS f "
                                  "WHERE f.CCE_FDC = 1 AND f.FCH_FDC >= ? AND f.FCH_FDC <= ? AND "
                                  "f.COD_PNM = ? AND NOT EXISTS (SELECT 1 FROM %2 AS d WHERE "
                                  "d.COD_FDC = f.ID_FDC)%3")
                       .arg(t(Book::A, "DAT_FDC"), t(Book::A, "NMN_DTA2"),
                            books_.two ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 AS e "
                                                        "WHERE e.COD_FDC = f.ID_FDC)")
                                             .arg(t(Book::B, "NMN_DTA2"))
                                       : QString()));
    q.bind(first).bind(first.addMonths(1).addDays(-1)).bind(header.period).exec();
    while (q.next()) {
        Money total = money(q.value(1));
        if (q.value(2).toInt() != 0)
            total = total.multipliedBy(q.value(3).toDouble());
        charged[q.value(0).toInt()] += Kept(total);
    }
    return charged;
}

Money PayrollRun::deductionsOf(Book book, int employee) {
    return money(db_.scalar(QStringLiteral("SELECT COALESCE(SUM(VAL2_DDC), 0) FROM %1 WHERE "
                                           "COD_NMN = ? AND COD_EMP = ?")
                                .arg(t(book, "NMN_DTA2")),
                            {key_, employee}));
}

Money PayrollRun::yearToDateGross(Book book, int employee, const QString& year) {
    // The headers are the own database's: each book keeps its lines under them.
    return money(db_.scalar(QStringLiteral("SELECT COALESCE(SUM(l.PNB_EMP), 0) FROM %1 AS l "
                                           "INNER JOIN %2 AS h ON h.ID_NMN = l.COD_NMN WHERE "
                                           "l.COD_EMP = ? AND h.PAN_NMN = ? AND h.ID_NMN <> ?")
                                .arg(t(book, "NMN_DTA"), own("DAT_NMN")),
                            {employee, year, runId_}));
}

void PayrollRun::totales() {
    Transaction::retrying(db_, [&] {
        buildJournal(Book::A);
        if (books_.two)
            buildJournal(Book::B);
    });
}

void PayrollRun::buildJournal(Book book) {
    db_.exec(
        QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND AUT_CTA = 1").arg(t(book, "NMN_CTA")),
        {key_});
    QStringList sums;
    for (const JournalPair& p : JournalPairs())
        sums << QStringLiteral("COALESCE(SUM(%1), 0)").arg(QString::fromLatin1(p.total));
    Command totals(db_, QStringLiteral("SELECT %1 FROM %2 WHERE COD_NMN = ?")
                            .arg(sums.join(QStringLiteral(", ")), t(book, "NMN_DTA")));
    totals.bind(key_).exec();
    totals.next();
    Command accounts(
        db_, QStringLiteral("SELECT * FROM %1 ORDER BY ID_NPMT LIMIT 1").arg(t(book, "DAT_NPMT")));
    accounts.exec();
    const bool hasRow = accounts.next();
    int i = 0;
    for (const JournalPair& p : JournalPairs()) {
        const Money total = money(totals.value(i++));
        if (!(total > Money()))
            continue;
        const int debit = hasRow ? accounts.value(QString::fromLatin1(p.debit)).toInt() : 0;
        const int credit = hasRow ? accounts.value(QString::fromLatin1(p.credit)).toInt() : 0;
        const QString insert = QStringLiteral("INSERT INTO %1 (COD_NMN, COD_CTC, DR_CTA, CR_CTA, "
                                              "AUT_CTA, COD_EDM) VALUES (?, ?, ?, ?, 1, ?)")
                                   .arg(t(book, "NMN_CTA"));
        db_.exec(insert, {key_, debit, bound(total), bound(Money()), NewChangeStamp(0)});
        db_.exec(insert, {key_, credit, bound(Money()), bound(total), NewChangeStamp(0)});
    }
}

void PayrollRun::claimPending(Book book, int id) {
    // Claimed in one order by every run, so that two saves never wait on each other in turn.
    Command rows(db_, QStringLiteral("SELECT DISTINCT COD_FDC FROM %1 WHERE COD_NMN = ? AND "
                                     "COD_FDC > 0 ORDER BY COD_FDC")
                          .arg(t(book, "NMN_DTA2")));
    rows.bind(key_).exec();
    QVariantList invoices;
    while (rows.next())
        invoices << rows.value(0);
    for (const QVariant& invoice : invoices) {
        const int claimed = db_.exec(QStringLiteral("UPDATE %1 SET COD_NMN = ? WHERE COD_FDC = ? "
                                                    "AND COD_NMN = 0")
                                         .arg(t(book, "NMN_DTA2")),
                                     {id, invoice});
        if (claimed == 0 &&
            !db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE COD_FDC = ? AND COD_NMN = ?")
                            .arg(t(book, "NMN_DTA2")),
                        {invoice, id})
                 .isValid())
            throw RunRefused(QStringLiteral("La deduccion de la Factura %1 ya fue tomada por otra "
                                            "Nomina; tiene que Regenerar la Nomina")
                                 .arg(invoice.toInt()));
    }
    // Rows the run held and no longer carries go back to pending.
    QString keep = QStringLiteral("0");
    for (const QVariant& invoice : invoices)
        keep += QLatin1Char(',') + QString::number(invoice.toInt());
    db_.exec(QStringLiteral("UPDATE %1 SET COD_NMN = 0 WHERE COD_NMN = ? AND COD_FDC > 0 AND "
                            "COD_FDC NOT IN (%2)")
                 .arg(t(book, "NMN_DTA2"), keep),
             {id});
    db_.exec(
        QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_FDC > 0").arg(t(book, "NMN_DTA2")),
        {key_});
}

void PayrollRun::recordLoans(const RunHeader& header, int id) {
    RunHeader asSaved = header;
    asSaved.id = id;
    const std::vector<LoanShare> now = loanShares(asSaved, true);
    // What the saved lines deducted for loans, per employee of book A: his
    // receivables in both books less the invoices charged to him.
    std::map<int, Money> deducted;
    {
        Command a(db_, QStringLiteral("SELECT COD_EMP, PRE_EMP FROM %1 WHERE COD_NMN = ?")
                           .arg(t(Book::A, "NMN_DTA")));
        a.bind(id).exec();
        while (a.next())
            deducted[a.value(0).toInt()] += money(a.value(1));
        if (books_.two) {
            const std::map<int, int> bToA = TwinMap(db_, books_.b, books_.a);
            Command b(db_, QStringLiteral("SELECT COD_EMP, PRE_EMP FROM %1 WHERE COD_NMN = ?")
                               .arg(t(Book::B, "NMN_DTA")));
            b.bind(id).exec();
            while (b.next())
                if (auto twin = bToA.find(b.value(0).toInt()); twin != bToA.end())
                    deducted[twin->second] += money(b.value(1));
        }
        for (const auto& [employee, amount] : charges(header))
            if (auto it = deducted.find(employee); it != deducted.end())
                it->second -= amount;
    }
    // Each loan, in loan order, takes what is left of it up to its instalment:
    // the one the generation gave, else the one it takes now.
    std::map<int, LoanShare> loans;
    for (const LoanShare& n : now)
        loans[n.loan] = n;
    for (const LoanShare& s : shares_)
        loans[s.loan] = s;
    std::vector<LoanShare> records;
    for (const auto& [loan, share] : loans) {
        auto left = deducted.find(share.employee);
        if (left == deducted.end() || !(left->second > Money()))
            continue;
        const Money taken = std::min(share.amount, left->second);
        left->second -= taken;
        const auto current = std::find_if(now.begin(), now.end(),
                                          [&](const LoanShare& n) { return n.loan == loan; });
        if (current == now.end() || current->amount != share.amount)
            throw RunRefused(QStringLiteral("La cuota del Prestamo %1 ya no es la de esta Nomina; "
                                            "tiene que Regenerar la Nomina")
                                 .arg(loan));
        records.push_back({loan, share.employee, taken});
    }
    const QString recorded = t(Book::A, "PTEM_NMN");
    std::set<int> touched;
    {
        Command before(db_,
                       QStringLiteral("SELECT COD_PTEM FROM %1 WHERE COD_NMN = ?").arg(recorded));
        before.bind(id).exec();
        while (before.next())
            touched.insert(before.value(0).toInt());
    }
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(recorded), {id});
    for (const LoanShare& r : records) {
        db_.exec(QStringLiteral("INSERT INTO %1 (COD_PTEM, COD_NMN, VAL_CUO) VALUES (?, ?, ?)")
                     .arg(recorded),
                 {r.loan, id, bound(r.amount)});
        touched.insert(r.loan);
    }
    // A loan is paid when what the runs recorded adds up to it.
    for (int loan : touched)
        db_.exec(
            QStringLiteral("UPDATE %1 AS p SET EST_PTEM = IF((SELECT COALESCE(SUM(r.VAL_CUO), "
                           "0) FROM %2 AS r WHERE r.COD_PTEM = p.ID_PTEM) >= p.VAL_PTEM, 'PG', "
                           "'PC') WHERE p.ID_PTEM = ?")
                .arg(t(Book::A, "DAT_PTEM"), recorded),
            {loan});
}

int PayrollRun::postEntry(Book book, const RunHeader& header, int id, int entry) {
    const QString database = books_.of(book);
    Command lines(db_, QStringLiteral("SELECT COD_CTC, SUM(DR_CTA), 0 FROM %1 WHERE COD_NMN = ? "
                                      "AND DR_CTA > 0 GROUP BY COD_CTC UNION ALL SELECT COD_CTC, "
                                      "0, SUM(CR_CTA) FROM %1 WHERE COD_NMN = ? AND CR_CTA > 0 "
                                      "GROUP BY COD_CTC")
                           .arg(t(book, "NMN_CTA")));
    lines.bind(id).bind(id).exec();
    const QString period =
        db_.scalar(QStringLiteral("SELECT DSC_PNM FROM %1 WHERE ID_PNM = ?").arg(own("NMN_PNM")),
                   {header.period})
            .toString();
    const QString month =
        db_.scalar(QStringLiteral("SELECT DSC_MES FROM %1 WHERE ID_MES = ?").arg(own("DAT_MES")),
                   {header.month})
            .toString();
    const QString tag =
        JournalTag::PayrollRun(QString::number(id), header.periodText(), book == Book::A ? 1 : 2);
    const QString detail = QStringLiteral("Nomina %1 de %2").arg(period, month);
    const bool exists =
        entry > 0 &&
        db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID_DRO = ?")
                       .arg(Connection::qualified(database, QStringLiteral("DAT_DRO"))),
                   {entry})
            .isValid();
    JournalEntry journal = exists ? JournalEntry::replacing(entry, tag, header.date, detail)
                                  : JournalEntry(tag, header.date, detail);
    bool any = false;
    while (lines.next()) {
        journal.add(lines.value(0).toInt(), money(lines.value(1)), money(lines.value(2)));
        any = true;
    }
    if (!any) {
        if (exists)
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_DRO = ?")
                         .arg(Connection::qualified(database, QStringLiteral("DRO_CTA"))),
                     {entry});
        return exists ? entry : 0;
    }
    return journal.post(db_, database);
}

void PayrollRun::refuseNegativeNets(const std::vector<Book>& bookList) {
    // A net pay below 0 would post less to the bank than its file pays.
    QStringList names;
    for (Book b : bookList) {
        Command q(db_, QStringLiteral("SELECT COALESCE(CONCAT(e.NOM_EMP, ' ', e.APE_EMP), "
                                      "CONCAT('ID# ', l.COD_EMP)) FROM %1 AS l LEFT JOIN %2 AS e "
                                      "ON e.ID_EMP = l.COD_EMP WHERE l.COD_NMN = ? AND l.PNN_EMP "
                                      "< 0 ORDER BY l.COD_EMP")
                           .arg(t(b, "NMN_DTA"), t(b, "DAT_EMP")));
        q.bind(key_).exec();
        while (q.next())
            names << q.value(0).toString() +
                         (b == Book::B ? QStringLiteral(" (Nomina B)") : QString());
    }
    if (!names.isEmpty())
        throw RunRefused(
            QStringLiteral("El Pago Neto de %1 es menor que 0; no se puede Guardar la Nomina")
                .arg(names.join(QStringLiteral(", "))));
}

int PayrollRun::save(const RunHeader& header, const std::function<int()>& postHeader) {
    return Transaction::retrying(db_, [&] {
        // An employee deleted since his line was made refuses the run.
        for (const QString& table : ownTables())
            LockNamedMastersOfRows(db_, table, QStringLiteral("COD_NMN"), key_);
        auto count = [&](Book b, const char* table, const char* extra) {
            return db_
                .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN = ?%2")
                            .arg(t(b, table), QString::fromLatin1(extra)),
                        {key_})
                .toInt();
        };
        if (count(Book::A, "NMN_DTA", "") == 0)
            throw RunRefused(QStringLiteral(
                "Tiene que especificar al Menos un Empleado para Guardar la Nomina"));
        if (count(Book::A, "NMN_CTA", "") == 0)
            throw RunRefused(
                QStringLiteral("Tiene que especificar el Registro Contable de la Nomina"));
        if (header.type == 0)
            throw RunRefused(QStringLiteral("Tiene que especificar el Tipo de Nomina"));
        if (header.period == 0)
            throw RunRefused(QStringLiteral("Tiene que especificar el Periodo de Nomina"));
        std::vector<Book> bookList{Book::A};
        if (books_.two)
            bookList.push_back(Book::B);
        refuseNegativeNets(bookList);
        // A posted total on an account the parameters leave unset.
        for (Book b : bookList) {
            Command unset(db_, QStringLiteral("SELECT DR_CTA + CR_CTA FROM %1 WHERE COD_NMN = ? "
                                              "AND COD_CTC = 0 AND AUT_CTA = 1")
                                   .arg(t(b, "NMN_CTA")));
            unset.bind(key_).exec();
            if (unset.next()) {
                QStringList sums;
                for (const JournalPair& p : JournalPairs())
                    sums
                        << QStringLiteral("COALESCE(SUM(%1), 0)").arg(QString::fromLatin1(p.total));
                Command totals(db_, QStringLiteral("SELECT %1 FROM %2 WHERE COD_NMN = ?")
                                        .arg(sums.join(QStringLiteral(", ")), t(b, "NMN_DTA")));
                totals.bind(key_).exec();
                totals.next();
                Command accounts(db_, QStringLiteral("SELECT * FROM %1 ORDER BY ID_NPMT LIMIT 1")
                                          .arg(t(b, "DAT_NPMT")));
                accounts.exec();
                const bool hasRow = accounts.next();
                int i = 0;
                for (const JournalPair& p : JournalPairs()) {
                    const Money total = money(totals.value(i++));
                    const bool missing =
                        !hasRow || accounts.value(QString::fromLatin1(p.debit)).toInt() == 0 ||
                        accounts.value(QString::fromLatin1(p.credit)).toInt() == 0;
                    if (total > Money() && missing)
                        throw UnsetAccount(
                            QStringLiteral("las Cuentas de %1 en los Parametros de Nomina%2")
                                .arg(QString::fromLatin1(p.label),
                                     b == Book::B ? QStringLiteral(" (Nomina B)") : QString()));
                }
            }
        }
        const int id = postHeader();
        for (Book b : bookList)
            claimPending(b, id);
        for (Book b : bookList) {
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(t(b, "NMN_DTA")), {id});
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_FDC = 0")
                         .arg(t(b, "NMN_DTA2")),
                     {id});
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(t(b, "NMN_CTA")), {id});
            for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA"})
                db_.exec(
                    QStringLiteral("UPDATE %1 SET COD_NMN = ? WHERE COD_NMN = ?").arg(t(b, table)),
                    {id, key_});
        }
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ?").arg(own("NMN_DTA3")), {id});
        db_.exec(QStringLiteral("UPDATE %1 SET COD_NMN = ? WHERE COD_NMN = ?").arg(own("NMN_DTA3")),
                 {id, key_});
        recordLoans(header, id);
        for (const QString& table : ownTables())
            ForgetWorkingSet(db_, key_, table);

        Command entries(db_, QStringLiteral("SELECT COD_DRO, COD_DRO2 FROM %1 WHERE ID_NMN = ?")
                                 .arg(own("DAT_NMN")));
        entries.bind(id).exec();
        entries.next();
        const int entryA = postEntry(Book::A, header, id, entries.value(0).toInt());
        int entryB = entries.value(1).toInt();
        if (books_.two)
            entryB = postEntry(Book::B, header, id, entryB);
        db_.exec(QStringLiteral("UPDATE %1 SET COD_DRO = ?, COD_DRO2 = ? WHERE ID_NMN = ?")
                     .arg(own("DAT_NMN")),
                 {entryA, entryB, id});
        // One book: the mirror gets the entry and the run, forced. With two,
        // each book's entry is in its own database already.
        if (!books_.two && books_.a == books_.own && !books_.b.isEmpty()) {
            const data::DatasetState state =
                header.id > 0 ? data::DatasetState::Edit : data::DatasetState::Insert;
            if (entryA > 0)
                MirrorSave(db_, JournalEntryMirror, entryA, state, true);
            MirrorSave(db_, RunMirror, id, state, true);
        }
        runId_ = id;
        return id;
    });
}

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
    Money* fields[] = {&l.PNB,  &l.NHE,  &l.BNS, &l.INS, &l.ALM1, &l.CXP, &l.TING, &l.TSR,
                       &l.INF,  &l.ARS,  &l.AFP, &l.SAM, &l.PRE,  &l.ASA, &l.PAT,  &l.ALM2,
                       &l.TDDC, &l.TEGR, &l.PNN, &l.PEE, &l.PEC,  &l.PTE, &l.XMS};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = money(q.value(i));
    return l;
}

namespace {

int PaymentFormOf(Connection& db, const QString& employees, int employee, QString& name) {
    Command q(db, QStringLiteral("SELECT COD_TPG, CONCAT(NOM_EMP, ' ', APE_EMP) FROM %1 WHERE "
                                 "ID_EMP = ?")
                      .arg(employees));
    q.bind(employee).exec();
    if (!q.next())
        return 0;
    name = q.value(1).toString();
    return q.value(0).toInt();
}

RunRefused PaymentFormRefused(const QString& name) {
    return RunRefused(QStringLiteral("El Empleado %1 no tiene una Forma de Pago valida (Efectivo, "
                                     "Cheque o Transferencia)")
                          .arg(name));
}

} // namespace

LineValues PayrollRun::recomputeLine(Book book, int employee, LineValues typed) {
    QString name;
    const int form = PaymentFormOf(db_, t(book, "DAT_EMP"), employee, name);
    typed.XMS = lineOf(book, employee).XMS;
    try {
        RecomputeLine(book, typed, deductionsOf(book, employee), contributions(), form);
    } catch (const PaymentFormError&) {
        throw PaymentFormRefused(name);
    }
    return typed;
}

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
    QStringList sets;
    for (const char* c : LineColumns)
        sets << QStringLiteral("%1 = ?").arg(QString::fromLatin1(c));
    QVariantList params = LineValuesList(values);
    params << key_ << employee;
    Transaction::retrying(db_, [&] {
        if (!hasLine(book, employee))
            db_.exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP) VALUES (?, ?)")
                         .arg(t(book, "NMN_DTA")),
                     {key_, employee});
        db_.exec(
            QStringLiteral("UPDATE %1 SET %2, %3 WHERE COD_NMN = ? AND COD_EMP = ?")
                .arg(t(book, "NMN_DTA"), sets.join(QStringLiteral(", ")), ChangeStampRenewal()),
            params);
    });
}

void PayrollRun::removeEmployeeLine(Book book, int employee) {
    Transaction::retrying(db_, [&] {
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_EMP = ?")
                     .arg(t(book, "NMN_DTA")),
                 {key_, employee});
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_EMP = ? AND COD_FDC = 0")
                     .arg(t(book, "NMN_DTA2")),
                 {key_, employee});
    });
}

void PayrollRun::chooseEmployee(Book book, int employee, Money income) {
    Transaction::retrying(db_, [&] {
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE COD_NMN = ? AND COD_EMP = ? AND COD_FDC = 0")
                     .arg(t(book, "NMN_DTA2")),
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
    return QStringLiteral("COD_NMN = ? AND COD_EMP = ? AND COD_FDC = ? AND DSC_DDC = ? AND "
                          "COD_TCP = ? AND VAL_DDC = ? AND VAL2_DDC = ? AND COD_EDM = ?");
}

QVariantList DeductionKey(int key, const PayrollRun::DeductionRow& r) {
    return {key,        r.employee,     r.invoice,     r.description,
            r.calcType, bound(r.value), bound(r.real), r.stamp};
}

} // namespace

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
        if (!hasLine(Book::A, empA))
            return;
        const bool pays = PaysChristmas(header.month, header.period);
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
        if (hasLine(Book::B, empB)) {
            LineValues b1 = lineOf(Book::B, empB);
            const Money moved = a.type == 1 ? a.value : a.type == 2 ? -a.value : Money();
            a1.PNB -= moved;
            b1.PNB += moved;
            recompute(Book::B, empB, b1);
        }
        recompute(Book::A, empA, a1);
    });
}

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
