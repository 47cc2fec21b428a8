/*
 * Seeds two payroll databases through a single connection, runs PayrollRun against them and reads
 * the stored results back with plain SQL. SetUp gives each test the same start, and the add
 * helpers then insert employees, parameters, charges and loans, which have to be there before
 * saveRun generates. saveRun returns the run's key, which line takes directly, while entryOf turns
 * it into the key of a journal entry for entryLines and entrySide. Helpers with a database
 * argument can work on the own database or the mirror by qualifying the table name; the others use
 * unqualified tables.
 */
#pragma once
// Payroll installations for tests: the book of each database, employees with
// their twins (keys differing between the databases), standing deductions,
// the parameter row, worker payments, charged invoices, loans, and a run
// driven through PayrollRun as the run form drives it.

#include "data/Command.h"
#include "data/Connection.h"
#include "payroll/PayrollRun.h"
#include "testing/TestInstallation.h"

#include <gtest/gtest.h>

#include <QDate>

namespace tallora::data {
// Amounts in test failures as the database writes them.
inline void PrintTo(const Money& m, std::ostream* out) {
    *out << m.toSqlText().toStdString();
}
} // namespace tallora::data

namespace payrolltest {

using tallora::data::Connection;
using tallora::data::Money;
using tallora::testing::TestInstallation;
using namespace tallora::payroll;

// Takes the amount as text, so no double rounding can enter before Money::parse sees it.
inline Money M(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}
// A database null becomes a default Money, so a test cannot tell a null column from a default
// amount through this helper.
inline Money MoneyOf(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

// The accounts of the parameter row: pair k (0-12) debits 1001 + 2k and credits 1002 + 2k.
inline int DebitAccount(int pair) {
    // Pair 3 gives 1007 here and 1008 in CreditAccount. Debits are odd and credits even, so no two
    // pairs share an account and an account number in an entry identifies its pair and side.
    return 1001 + 2 * pair;
}
inline int CreditAccount(int pair) {
    return 1002 + 2 * pair;
}

class PayrollTest : public ::testing::Test {
protected:
    // The mirror has no connection of its own here: in() qualifies a table name with its database,
    // and the statement still goes through this connection.
    static Connection& db() { return TestInstallation::get().connection(); }
    static QString own() { return TestInstallation::get().mainDatabase(); }
    static QString mirror() { return TestInstallation::get().mirrorDatabase(); }
    static QString in(const QString& database, const char* table) {
        return Connection::qualified(database, QString::fromLatin1(table));
    }

    void SetUp() override {
        // NMN_PNM has to be emptied because keys 4 to 7 are inserted again below for every test.
        // DAT_PMT is not listed: setBooks updates it in place, so its row must already exist.
        TestInstallation::get().clearTables(
            {"DAT_EMP", "EMP_DTA5", "NMN_DTA", "NMN_DTA2", "NMN_DTA3", "NMN_CTA", "DAT_NMN",
             "DAT_NPMT", "DAT_PTEM", "PTEM_NMN", "DAT_PGS", "PGS_DTA", "DAT_AJR", "DAT_ORD",
             "DAT_FDC", "DAT_DRO", "DRO_CTA", "NMN_PNM"});
        // Undoes a setBooks(2) left behind by an earlier test, since DAT_PMT is not among the
        // cleared tables.
        setBooks(1);
        for (const QString& d : {own(), mirror()})
            db().exec(QStringLiteral("INSERT INTO %1 (ID_PNM, COD_TIP, DSC_PNM) VALUES (4, 2, "
                                     "'Primera Quincena'), (5, 2, 'Segunda Quincena'), (6, 1, "
                                     "'Semana 1'), (7, 3, 'Mes')")
                          .arg(in(d, "NMN_PNM")));
    }

    // The own database's book (1 or 2); the mirror holds the other.
    void setBooks(int ownBook) {
        // There is no WHERE, so the update reaches whatever rows DAT_PMT holds and changes nothing
        // if it is empty. EBD_PMT and CGM_PMT go back to 0 together with the book.
        db().exec(QStringLiteral("UPDATE DAT_PMT SET CON_PMT = ?, EBD_PMT = 0, CGM_PMT = 0"),
                  {ownBook});
        // The two databases must hold different books: own 1 gives mirror 2, and own 2 gives
        // mirror 1.
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = ?, EBD_PMT = 0, CGM_PMT = 0")
                      .arg(in(mirror(), "DAT_PMT")),
                  {ownBook == 1 ? 2 : 1});
    }
    QString bookA() const { return ReadBooks(db()).a; }
    QString bookB() const { return ReadBooks(db()).b; }

    // The defaults fit those of Header: type 2 is also its default run type. Only id has to be set
    // by the test; twin is the key stored in IDC_DOC and stays 0 for an employee without one.
    struct Employee {
        int id = 0;
        QString name = QStringLiteral("Ana");
        const char* salary = "30000";
        int type = 2;
        int paymentForm = 0;
        int twin = 0; // IDC_DOC
        const char* state = "AC";
    };
    void addEmployee(const QString& database, const Employee& e) {
        db().exec(QStringLiteral("INSERT INTO %1 (ID_EMP, IDC_DOC, NOM_EMP, APE_EMP, COD_TIP, "
                                 "COD_TPG, SUBR_EMP, EST_EMP) VALUES (?, ?, ?, 'Diaz', ?, ?, ?, ?)")
                      .arg(in(database, "DAT_EMP")),
                  {e.id, e.twin, e.name, e.type, e.paymentForm,
                   QString::fromLatin1(e.salary).toDouble(), QString::fromLatin1(e.state)});
    }
    void addStandingDeduction(const QString& database, int employee, int calcType,
                              const char* value) {
        // calcType goes to COD_TCP unchanged and decides how VAL_DDC is to be read; addCharge
        // writes 2 there for an invoice amount.
        db().exec(QStringLiteral("INSERT INTO %1 (COD_EMP, DSC_DDC, COD_TCP, VAL_DDC) VALUES (?, "
                                 "'Cooperativa', ?, ?)")
                      .arg(in(database, "EMP_DTA5")),
                  {employee, calcType, QVariant::fromValue(M(value))});
    }
    // The parameter row with percentages and the accounts of every pair.
    void addParameters(const QString& database, const char* infotep, const char* afp,
                       const char* ars, int infotepType = 1) {
        // Both lists grow in the same loop and must stay in step, because the INSERT matches
        // columns to values by position. Pair 0 adds its two columns with 1001 and 1002, pair 12
        // with 1025 and 1026.
        QStringList columns, values;
        for (size_t k = 0; k < JournalPairs().size(); ++k) {
            columns << QString::fromLatin1(JournalPairs()[k].debit)
                    << QString::fromLatin1(JournalPairs()[k].credit);
            values << QString::number(DebitAccount(int(k)))
                   << QString::number(CreditAccount(int(k)));
        }
        // Column names and account numbers are spliced into the text, while the three percentages
        // and infotepType are bound. Only the first calculation type can vary; COD_TCP2 and
        // COD_TCP3 are fixed at 1.
        db().exec(QStringLiteral("INSERT INTO %1 (IFTP_NPMT, COD_TCP, DAFP_NPMT, COD_TCP2, "
                                 "DARS_NPMT, COD_TCP3, %2) VALUES (?, ?, ?, 1, ?, 1, %3)")
                      .arg(in(database, "DAT_NPMT"), columns.join(QStringLiteral(", ")),
                           values.join(QStringLiteral(", "))),
                  {QVariant::fromValue(M(infotep)), infotepType, QVariant::fromValue(M(afp)),
                   QVariant::fromValue(M(ars))});
    }
    // A worker payment in the own database to the worker that is `employee`
    // (an own-database key), for an order of `side`.
    void addWorkerPayment(int employee, const char* side, const char* value, const RunHeader& h) {
        // An employee's DAT_AJR row is reused when there is one, so several payments to the same
        // employee hang from one worker. A result of 0 means none was found, and the row is then
        // created.
        const int worker =
            db().scalar(QStringLiteral("SELECT ID_AJR FROM DAT_AJR WHERE COD_EMP = ?"), {employee})
                .toInt();
        int ajr = worker;
        if (!ajr) {
            tallora::data::Command c(db(),
                                     QStringLiteral("INSERT INTO DAT_AJR (COD_EMP) VALUES (?)"));
            c.bind(employee).exec();
            ajr = int(c.lastInsertId());
        }
        tallora::data::Command order(db(),
                                     QStringLiteral("INSERT INTO DAT_ORD (EST_AUD) VALUES (?)"));
        order.bind(QString::fromLatin1(side)).exec();
        tallora::data::Command pay(db(), QStringLiteral("INSERT INTO DAT_PGS (COD_AJR, PAN_PGS, "
                                                        "COD_MES, COD_PNM) VALUES (?, ?, ?, ?)"));
        pay.bind(ajr).bind(h.year).bind(h.month).bind(h.period).exec();
        // Goes last because the detail row needs the keys of both the payment and the order
        // inserted above.
        db().exec(
            QStringLiteral("INSERT INTO PGS_DTA (COD_PGS, COD_ORD, VAL_PGS) VALUES (?, ?, ?)"),
            {pay.lastInsertId(), order.lastInsertId(), QVariant::fromValue(M(value))});
    }
    // A purchase invoice of `database` charged to `employee`, with the pending
    // row payables writes for it (unless `pending` is false).
    int addCharge(const QString& database, int employee, const char* value, int month, int period,
                  bool pending = true, QDate date = {}) {
        // Month 3 without a date gives 2026-03-10, five days before the date Header(3) sets. An
        // explicit date may lie in another month, while the pending row still carries `month`, so
        // an invoice from February can be charged to March.
        if (!date.isValid())
            date = QDate(2026, month, 10);
        tallora::data::Command f(db(), QStringLiteral("INSERT INTO %1 (CCE_FDC, COD_EMP, FCH_FDC, "
                                                      "COD_PNM, TOT_FDC, COD_MND) VALUES (1, ?, "
                                                      "?, ?, ?, 0)")
                                           .arg(in(database, "DAT_FDC")));
        f.bind(employee).bind(date).bind(period).bind(M(value)).exec();
        const int id = int(f.lastInsertId());
        // COD_NMN 0 marks the charge as not yet in a run, which is what pendingRun reports.
        // VAL_DDC and VAL2_DDC both start at the full invoice amount.
        if (pending)
            db().exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_FDC, COD_EMP, COD_PNMN, "
                                     "COD_PMES, DSC_DDC, COD_TCP, VAL_DDC, VAL2_DDC) VALUES (0, ?, "
                                     "?, ?, ?, 'Factura', 2, ?, ?)")
                          .arg(in(database, "NMN_DTA2")),
                      {id, employee, period, month, QVariant::fromValue(M(value)),
                       QVariant::fromValue(M(value))});
        return id;
    }
    int addLoan(const QString& database, int employee, const char* value, int count,
                QDate date = QDate(2026, 1, 2)) {
        // The loan starts in state 'PC' with its total and number of instalments only; no
        // instalment rows are written here.
        tallora::data::Command c(db(), QStringLiteral("INSERT INTO %1 (FCH_PTEM, COD_EMP, "
                                                      "VAL_PTEM, CNT_PTEM, EST_PTEM) VALUES (?, "
                                                      "?, ?, ?, 'PC')")
                                           .arg(in(database, "DAT_PTEM")));
        c.bind(date).bind(employee).bind(M(value)).bind(count).exec();
        return int(c.lastInsertId());
    }

    // The defaults agree with the seeded data: period 4 is a type 2 row of NMN_PNM. A test that
    // changes type should change period too, for example type 1 with period 6 or type 3 with
    // period 7. The id is left alone; saveRun fills it in.
    static RunHeader Header(int month = 3, int period = 4, int type = 2) {
        RunHeader h;
        h.date = QDate(2026, month, 15);
        h.year = QStringLiteral("2026");
        h.month = month;
        h.type = type;
        h.period = period;
        return h;
    }

    // Posts the run's header as the run form's dataset would.
    static std::function<int()> HeaderPost(Connection& c, const RunHeader& h) {
        // The header is copied but the connection is held by reference, so the connection must
        // outlive the returned function. Changes made to the caller's header afterwards are not
        // seen.
        return [&c, h] {
            // A positive id updates the existing row and any other inserts a new one; either way
            // the run's key is returned.
            if (h.id > 0) {
                c.exec(QStringLiteral("UPDATE DAT_NMN SET FCH_NMN = ?, PAN_NMN = ?, COD_MES = ?, "
                                      "PRD_NMN = ?, COD_TIP = ?, COD_PNM = ? WHERE ID_NMN = ?"),
                       {h.date, h.year, h.month, h.periodText(), h.type, h.period, h.id});
                return h.id;
            }
            tallora::data::Command ins(c, QStringLiteral("INSERT INTO DAT_NMN (FCH_NMN, PAN_NMN, "
                                                         "COD_MES, PRD_NMN, COD_TIP, COD_PNM) "
                                                         "VALUES (?, ?, ?, ?, ?, ?)"));
            ins.bind(h.date)
                .bind(h.year)
                .bind(h.month)
                .bind(h.periodText())
                .bind(h.type)
                .bind(h.period);
            ins.exec();
            return int(ins.lastInsertId());
        };
    }

    // A run generated and saved; returns its key.
    int saveRun(RunHeader h, Connection& c = db(), int existing = 0) {
        // Each run gets its own negative temporary key: the first is -1000001, the second
        // -1000002. Being negative, they cannot meet a stored run's key or the 0 of pending
        // charges.
        PayrollRun run(c, -int(1000000 + (++keys_)));
        run.open(existing);
        // Has to come before HeaderPost copies the header, since the id decides between update and
        // insert. With existing at 0 a new run is made.
        h.id = existing;
        run.generate(h);
        return run.save(h, HeaderPost(c, h));
    }

    // One employee's row of NMN_DTA, each field named after its column without the _EMP ending.
    struct Line {
        Money PNB, TING, PRE, TDDC, INF, AFP, ARS, TEGR, PNN, PEE, PEC, PTE;
    };
    Line line(const QString& database, int run, int employee) {
        tallora::data::Command q(db(), QStringLiteral("SELECT PNB_EMP, TING_EMP, PRE_EMP, "
                                                      "TDDC_EMP, INF_EMP, AFP_EMP, ARS_EMP, "
                                                      "TEGR_EMP, PNN_EMP, PEE_EMP, PEC_EMP, "
                                                      "PTE_EMP FROM %1 WHERE COD_NMN = ? AND "
                                                      "COD_EMP = ?")
                                           .arg(in(database, "NMN_DTA")));
        q.bind(run).bind(employee).exec();
        Line l;
        if (!q.next()) {
            // Records the failure without stopping the test, so the caller goes on with a Line of
            // default amounts and may report further mismatches.
            ADD_FAILURE() << "no line of " << employee << " in run " << run;
            return l;
        }
        // The pointers follow the order of the SELECT list, because values are fetched by
        // position. A new column needs a change in the query, here and in the loop's count of 12.
        Money* fields[] = {&l.PNB, &l.TING, &l.PRE, &l.TDDC, &l.INF, &l.AFP,
                           &l.ARS, &l.TEGR, &l.PNN, &l.PEE,  &l.PEC, &l.PTE};
        for (int i = 0; i < 12; ++i)
            *fields[i] = MoneyOf(q.value(i));
        return l;
    }
    // The entry's lines "account:debit/credit", in account order.
    std::vector<std::string> entryLines(const QString& database, int entry) {
        // Sorting by DR_CTA after the account keeps the order stable when one account has both a
        // debit and a credit line, so tests can compare the whole list.
        tallora::data::Command q(db(), QStringLiteral("SELECT COD_CTC, DR_CTA, CR_CTA FROM %1 "
                                                      "WHERE COD_DRO = ? ORDER BY COD_CTC, "
                                                      "DR_CTA")
                                           .arg(in(database, "DRO_CTA")));
        q.bind(entry).exec();
        std::vector<std::string> out;
        while (q.next())
            out.push_back(QStringLiteral("%1:%2/%3")
                              .arg(q.value(0).toInt())
                              .arg(MoneyOf(q.value(1)).format(), MoneyOf(q.value(2)).format())
                              .toStdString());
        return out;
    }
    Money entrySide(const QString& database, int entry, const char* column) {
        // The column name is spliced in, so the same helper totals DR_CTA or CR_CTA and a test can
        // compare both to check that an entry balances. COALESCE makes an entry without lines
        // total 0 instead of null.
        return MoneyOf(db().scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE "
                                                  "COD_DRO = ?")
                                       .arg(QString::fromLatin1(column), in(database, "DRO_CTA")),
                                   {entry}));
    }
    int entryOf(int run, const char* column) {
        // The column chooses which of the run's entries is read, always from the own database's
        // DAT_NMN. A null there comes back as 0.
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM DAT_NMN WHERE ID_NMN = ?")
                        .arg(QString::fromLatin1(column)),
                    {run})
            .toInt();
    }
    // The run the charge of `invoice` is in (0 while pending); an open run's
    // copy of it under its temporary key aside.
    int pendingRun(const QString& database, int invoice) {
        // The condition COD_NMN >= 0 leaves out rows under the negative keys that saveRun hands to
        // PayrollRun; without it the query could match two rows for one invoice.
        return db()
            .scalar(QStringLiteral("SELECT COD_NMN FROM %1 WHERE COD_FDC = ? AND COD_NMN >= 0")
                        .arg(in(database, "NMN_DTA2")),
                    {invoice})
            .toInt();
    }

    // Counts the runs made by this fixture object. GoogleTest builds a new object for each test,
    // so the numbering starts again every time.
    int keys_ = 0;
};

} // namespace payrolltest
