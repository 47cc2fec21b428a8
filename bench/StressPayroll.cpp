/*
 * Fills the payroll tables with employees, loans and charged invoices, saves random payroll runs
 * over them, and then checks by SQL what the runs left. PreparePayroll has to come first, because
 * SavePayrollRun draws its employees, months and periods from the small ranges set up there, so
 * that runs of several processes meet on the same rows. A run goes through open, generate, a few
 * random edits, totales and save, and save is handed PostHeader as the callback that writes the
 * header. CheckPayroll only reads: it compares the stored rows with each other and with the mirror
 * database.
 */
#include "StressPayroll.h"

#include "common/SIS_TMP.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "payroll/PayrollRun.h"
#include "services/payments/PurchaseInvoice.h"
#include "testing/Fixtures.h"

#include <QRandomGenerator>
#include <map>

using namespace tallora;
using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::Money;
using tallora::payroll::Book;
using tallora::payroll::JournalPairs;
using tallora::payroll::LineValues;
using tallora::payroll::PayrollRun;
using tallora::payroll::RunHeader;
using tallora::payroll::RunRefused;

namespace {

// The employees get the keys 501 to 508. PreparePayroll inserts them and SavePayrollRun draws from
// the same range, so both constants serve both sides.
constexpr int Employees = 8;
constexpr int FirstEmployee = 501;
const QString Year = QStringLiteral("2026");

// Type 2 is also the COD_TIP that PreparePayroll gives its employees and the periods 4 and 5, so a
// `period` passed here should be one of those two.
RunHeader HeaderOf(int month, int period) {
    RunHeader h;
    h.date = QDate(2026, month, 15);
    h.year = Year;
    h.month = month;
    h.type = 2;
    h.period = period;
    return h;
}

// Posts the run's header as the run form's dataset does.
int PostHeader(Connection& db, const RunHeader& h) {
    // A reopened run keeps its row and key, so whatever refers to ID_NMN still holds; only a
    // header without a key is inserted and gets a new one.
    if (h.id > 0) {
        db.exec("UPDATE DAT_NMN SET FCH_NMN = ?, PAN_NMN = ?, COD_MES = ?, PRD_NMN = ?, COD_TIP = "
                "?, COD_PNM = ? WHERE ID_NMN = ?",
                {h.date, h.year, h.month, h.periodText(), h.type, h.period, h.id});
        return h.id;
    }
    Command ins(db, "INSERT INTO DAT_NMN (FCH_NMN, PAN_NMN, COD_MES, PRD_NMN, COD_TIP, COD_PNM) "
                    "VALUES (?, ?, ?, ?, ?, ?)");
    ins.bindAll({h.date, h.year, h.month, h.periodText(), h.type, h.period}).exec();
    return int(ins.lastInsertId());
}

// Goes through the text of the value rather than a double, so amounts compare to the cent. SQL
// NULL counts as zero.
Money MoneyOf(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

// A supplier's invoice of `total` on `expense`, on credit, charged to
// `employee` for the month's payroll period, saved as payables saves it (with
// its pending row); `pending` false then takes that row away.
void ChargeInvoice(Connection& db, int employee, QDate date, int period, Money total, int expense,
                   bool pending) {
    // Counts through all calls in this process, which gives each invoice its own document numbers.
    static int number = 0;
    const int supplier = db.scalar("SELECT MIN(ID_PVD) FROM DAT_PVD").toInt();
    data::Dataset invoice(db);
    // The work can run again when the transaction is retried, so the dataset is opened and its row
    // appended inside it, and every attempt starts from a fresh row with a new number.
    const int id = data::Transaction::retrying(db, [&] {
        invoice.openTable("DAT_FDC", {.filter = "ID_FDC = 0"});
        invoice.append();
        ++number;
        // With `number` at 7 the invoice gets NFAC_FDC 900007 and NCF_FDC B0200000007, the counter
        // being padded to eight digits. STOT_FDC and TOT_FDC are both `total`, since the tax is 0.
        const struct {
            const char* column;
            QVariant value;
        } values[] = {{"FCH_FDC", date},
                      {"COD_PVD", supplier},
                      {"NFAC_FDC", 900000 + number},
                      {"NCF_FDC", QStringLiteral("B02%1").arg(number, 8, 10, QLatin1Char('0'))},
                      {"COD_CND", 2},
                      {"COD_ORG", 1},
                      {"COD_TPG", 0},
                      {"COD_MND", 0},
                      {"COD_PNM", period},
                      {"STOT_FDC", QVariant::fromValue(total)},
                      {"IMP_FDC", 0},
                      {"TOT_FDC", QVariant::fromValue(total)},
                      {"NOT_FDC", QStringLiteral("Cargo a empleado")},
                      {"EST_FDC", "PR"}};
        for (const auto& v : values)
            invoice.setValue(QString::fromLatin1(v.column), v.value);
        PurchaseInvoiceSave save;
        save.supplierName = QStringLiteral("Proveedor");
        save.withholding = false;
        save.keepsCharge = true;
        save.charge = EmployeeCharge{employee, period, date.month(), total};
        // The key is known only while the invoice is being saved, so its line is written from this
        // callback. The one line carries the whole total and therefore adds up to the invoice.
        save.saveLines = [&](int key, bool) {
            db.exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) VALUES (?, ?, ?)",
                    {key, expense, QVariant::fromValue(total)});
        };
        return SavePurchaseInvoice(db, invoice, save);
    });
    // Runs after the transaction has returned, as it needs the invoice's key. The invoice itself
    // stays charged to the employee, a case CheckPayroll handles apart from the pending ones.
    if (!pending)
        db.exec("DELETE FROM NMN_DTA2 WHERE COD_FDC = ?", {id});
}

} // namespace

void PreparePayroll(Connection& db) {
    // IGNORE keeps periods 4 and 5 as they are when the installation already has them.
    db.exec("INSERT IGNORE INTO NMN_PNM (ID_PNM, COD_TIP, DSC_PNM) VALUES (4, 2, 'Primera "
            "Quincena'), (5, 2, 'Segunda Quincena')");
    QStringList columns, accounts;
    // Each pair adds its debit column and then its credit column, with one new account for each,
    // so `columns` and `accounts` stay in step. The column is added first, so the account codes
    // start at 61001.
    for (size_t k = 0; k < JournalPairs().size(); ++k)
        for (const char* column : {JournalPairs()[k].debit, JournalPairs()[k].credit}) {
            columns << QString::fromLatin1(column);
            accounts << QString::number(
                testing::AddAccount({.code = 61000 + qint64(columns.size())}));
        }
    db.exec(QStringLiteral("INSERT INTO DAT_NPMT (IFTP_NPMT, COD_TCP, DAFP_NPMT, COD_TCP2, "
                           "DARS_NPMT, COD_TCP3, %1) VALUES (1, 1, 2.87, 1, 3.04, 1, %2)")
                .arg(columns.join(", "), accounts.join(", ")));
    // The employee-charge pair of the purchase invoices, and their expense.
    const int expense = accounts[0].toInt();
    // The last two accounts are the debit and credit of the last journal pair. This takes for
    // granted that JournalPairs() is not empty and ends with the employee-charge pair.
    db.exec("UPDATE DAT_PMT SET CCE1_CTC = ?, CCE2_CTC = ?",
            {accounts[accounts.size() - 2].toInt(), accounts.last().toInt()});
    // Salaries rise by 2500 from 20000 for employee 501 to 37500 for 508, and COD_TPG goes round
    // 0, 1 and 2.
    for (int k = 0; k < Employees; ++k) {
        const int id = FirstEmployee + k;
        db.exec("INSERT INTO DAT_EMP (ID_EMP, NOM_EMP, APE_EMP, COD_TIP, COD_TPG, SUBR_EMP, "
                "EST_EMP, CTA_EMP) VALUES (?, ?, 'Nomina', 2, ?, ?, 'AC', ?)",
                {id, QStringLiteral("Empleado%1").arg(k), k % 3, 20000.0 + 2500 * k,
                 QStringLiteral("00%1").arg(id)});
        // Employees with an odd k get a standing deduction: k = 1 and 5 one with COD_TCP 1 and
        // value 2.5, k = 3 and 7 one with COD_TCP 2 and value 300.
        if (k % 2)
            db.exec("INSERT INTO EMP_DTA5 (COD_EMP, DSC_DDC, COD_TCP, VAL_DDC) VALUES (?, "
                    "'Cooperativa', ?, ?)",
                    {id, k % 4 == 1 ? 1 : 2, k % 4 == 1 ? 2.5 : 300.0});
        // Loans of every kind: a third of the employees owe two.
        db.exec("INSERT INTO DAT_PTEM (FCH_PTEM, COD_EMP, VAL_PTEM, CNT_PTEM, EST_PTEM) VALUES "
                "('2026-01-02', ?, ?, ?, 'PC')",
                {id, 200.0 + 100 * k, 1 + k % 4});
        // The first loan is 200 + 100 * k in 1 to 4 instalments, for example 700 in 2 for k = 5.
        // Employees 501, 504 and 507 get this second one as well.
        if (k % 3 == 0)
            db.exec("INSERT INTO DAT_PTEM (FCH_PTEM, COD_EMP, VAL_PTEM, CNT_PTEM, EST_PTEM) "
                    "VALUES ('2026-02-01', ?, 1000, 3, 'PC')",
                    {id});
        // Invoices charged to him in each month and period, half of them with
        // the pending row payables writes.
        for (int month = 1; month <= 3; ++month)
            for (int period : {4, 5}) {
                // At most one of the two periods matches in a month. For k = 0, month 1 gives a
                // pending invoice of 41 in period 5, month 2 one of 42 in period 4 without its
                // pending row, and month 3 none.
                if ((k + month + period) % 3 == 0)
                    ChargeInvoice(db, id, QDate(2026, month, 10), period,
                                  Money::fromInteger(40 + 15 * k + month), expense,
                                  (k + month) % 2 == 1);
            }
    }
}

bool SavePayrollRun(Connection& db) {
    auto* random = QRandomGenerator::global();
    // The upper bound is exclusive: months 1 to 3 and periods 4 and 5, the ones PreparePayroll
    // charged invoices to.
    RunHeader h = HeaderOf(int(random->bounded(1, 4)), int(random->bounded(4, 6)));
    // Now and then a saved run of the same month and period, opened again.
    if (random->bounded(4) == 0) {
        const QVariant saved =
            db.scalar("SELECT ID_NMN FROM DAT_NMN WHERE COD_MES = ? AND COD_PNM = ? ORDER BY "
                      "RAND() LIMIT 1",
                      {h.month, h.period});
        // No saved run of that month and period yet gives an invalid value, and the run is then
        // saved as a new one.
        if (saved.isValid())
            h.id = saved.toInt();
    }
    PayrollRun run(db, NewTemporaryKey(db));
    try {
        run.open(h.id);
        run.generate(h);
        // Makes none, one or two edits. The same employee can be drawn twice, and hasLine passes
        // over one whose line is already gone.
        for (int n = int(random->bounded(3)); n > 0; --n) {
            const int employee = FirstEmployee + int(random->bounded(Employees));
            if (!run.hasLine(Book::A, employee))
                continue;
            if (random->bounded(2)) {
                run.removeEmployeeLine(Book::A, employee);
                continue;
            }
            LineValues v = run.lineOf(Book::A, employee);
            // Draws a new PRE from 0 up to the present amount, in whole cents: units() / 100 gives
            // the cents, so 41.00 allows 0 to 4100. The + 1 includes the present amount and keeps
            // the bound above 0 when PRE is 0.
            v.PRE = Money::fromCents(random->bounded(int(v.PRE.units() / 100) + 1));
            // The line is recomputed before it is written, because its deduction total and net pay
            // depend on PRE and CheckPayroll tests those sums.
            run.writeLine(Book::A, employee, run.recomputeLine(Book::A, employee, v));
        }
        run.totales();
        run.save(h, [&] { return PostHeader(db, h); });
        return true;
    } catch (const RunRefused&) {
        run.discard();
        return false;
    } catch (const data::DataError&) {
        run.discard();
        throw;
    }
}

void CheckPayroll(Connection& db,
                  const std::function<void(const QString&, int, const QString&)>& report) {
    const QString mirror = db.mirrorDatabaseName();
    auto m = [&](const char* table) { return Connection::qualified(mirror, table); };
    auto count = [&](const QString& sql) { return db.scalar(sql).toInt(); };
    auto list = [&](const QString& sql) {
        Command q(db, sql);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // Each query selects the keys of the rows that break its rule, so an empty result passes. The
    // count covers them all, the detail shows the first five.
    auto check = [&](const QString& what, const QString& failing) {
        const QStringList rows = list(failing);
        report(what, int(rows.size()), rows.mid(0, 5).join(", "));
    };
    const int runs = count("SELECT COUNT(*) FROM DAT_NMN");
    // Having no runs counts as one failure, since the checks below would find nothing wrong in
    // empty tables.
    report(QStringLiteral("payroll runs saved: %1").arg(runs), runs > 0 ? 0 : 1, {});
    check("payroll runs without lines",
          "SELECT ID_NMN FROM DAT_NMN WHERE NOT EXISTS (SELECT 1 FROM NMN_DTA WHERE COD_NMN = "
          "ID_NMN)");
    check("payroll lines that do not add up or pay below 0",
          "SELECT CONCAT(COD_NMN, '/', COD_EMP) FROM NMN_DTA WHERE COD_NMN > 0 AND (TING_EMP <> "
          "PNB_EMP + NHE_EMP + BNS_EMP + INS_EMP + ALM1_EMP + CXP_EMP OR TEGR_EMP <> TSR_EMP + "
          "ARS_EMP + AFP_EMP + SAM_EMP + PRE_EMP + ASA_EMP + PAT_EMP + ALM2_EMP + TDDC_EMP OR "
          "PNN_EMP <> TING_EMP - TEGR_EMP + XMS_EMP OR PEE_EMP + PEC_EMP + PTE_EMP <> PNN_EMP OR "
          "PNN_EMP < 0)");
    check("payroll lines whose deduction total is not their rows'",
          "SELECT CONCAT(l.COD_NMN, '/', l.COD_EMP) FROM NMN_DTA AS l WHERE l.COD_NMN > 0 AND "
          "l.TDDC_EMP <> (SELECT COALESCE(SUM(d.VAL2_DDC), 0) FROM NMN_DTA2 AS d WHERE d.COD_NMN "
          "= l.COD_NMN AND d.COD_EMP = l.COD_EMP)");
    // The entry debits each posted total once.
    QStringList totals;
    // A total below 0 counts as 0, so totals of 100, -5 and 20 call for debits of 120.
    for (const auto& pair : JournalPairs())
        totals << QStringLiteral("GREATEST(COALESCE(SUM(%1), 0), 0)").arg(pair.total);
    check("payroll runs whose entry does not post their totals",
          QStringLiteral("SELECT h.ID_NMN FROM DAT_NMN AS h WHERE (SELECT %1 FROM NMN_DTA WHERE "
                         "COD_NMN = h.ID_NMN) <> (SELECT COALESCE(SUM(DR_CTA), 0) FROM DRO_CTA "
                         "WHERE COD_DRO = h.COD_DRO) OR NOT EXISTS (SELECT 1 FROM DAT_DRO WHERE "
                         "ID_DRO = h.COD_DRO AND REF_DRO = CONCAT('[NMN][', h.ID_NMN, '][', "
                         "h.PRD_NMN, ']'))")
              .arg(totals.join(" + ")));
    // The two headers must name each other through IDC_DOC, and the twin must point to the twin of
    // the run's entry. The count also catches a second copy, as saving a run again might leave.
    check("payroll runs without their twin in the mirror",
          QStringLiteral("SELECT h.ID_NMN FROM DAT_NMN AS h WHERE NOT EXISTS (SELECT 1 FROM %1 "
                         "AS w WHERE w.ID_NMN = h.IDC_DOC AND w.IDC_DOC = h.ID_NMN AND w.PRD_NMN "
                         "= h.PRD_NMN AND w.COD_DRO = (SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = "
                         "h.COD_DRO)) OR (SELECT COUNT(*) FROM %1 WHERE IDC_DOC = h.ID_NMN) <> 1")
              .arg(m("DAT_NMN")));
    // Number of lines, debits and credits are joined into one text, so a single comparison covers
    // all three.
    check("payroll entries whose twin has other lines",
          QStringLiteral("SELECT e.ID_DRO FROM DAT_DRO AS e INNER JOIN DAT_NMN AS h ON h.COD_DRO = "
                         "e.ID_DRO WHERE (SELECT CONCAT(COUNT(*), '/', COALESCE(SUM(DR_CTA), 0), "
                         "'/', COALESCE(SUM(CR_CTA), 0)) FROM DRO_CTA WHERE COD_DRO = e.ID_DRO) "
                         "<> (SELECT CONCAT(COUNT(*), '/', COALESCE(SUM(DR_CTA), 0), '/', "
                         "COALESCE(SUM(CR_CTA), 0)) FROM %1 WHERE COD_DRO = e.IDC_DOC AND "
                         "COD_CTC > 0) OR (SELECT COUNT(*) FROM %2 WHERE IDC_DOC = e.ID_DRO) <> 1")
              .arg(m("DRO_CTA"), m("DAT_DRO")));
    // A loan of 200 must be PG once its records reach 200 and PC at 150. Each record must be above
    // 0 and belong to a run that still exists.
    check("loans recording more than they lent, or paid and not so marked",
          "SELECT p.ID_PTEM FROM DAT_PTEM AS p WHERE (SELECT COALESCE(SUM(VAL_CUO), 0) FROM "
          "PTEM_NMN WHERE COD_PTEM = p.ID_PTEM) > p.VAL_PTEM OR p.EST_PTEM <> IF((SELECT "
          "COALESCE(SUM(VAL_CUO), 0) FROM PTEM_NMN WHERE COD_PTEM = p.ID_PTEM) = p.VAL_PTEM, "
          "'PG', 'PC') OR EXISTS (SELECT 1 FROM PTEM_NMN WHERE COD_PTEM = p.ID_PTEM AND (VAL_CUO "
          "<= 0 OR COD_NMN NOT IN (SELECT ID_NMN FROM DAT_NMN)))");
    // What a run's lines deducted as receivables, less the invoices charged
    // without a pending row, is what it recorded for the employee's loans.
    {
        Command q(db,
                  "SELECT l.COD_NMN, l.COD_EMP, l.PRE_EMP, (SELECT COALESCE(SUM(f.TOT_FDC), 0) "
                  "FROM DAT_FDC AS f WHERE f.CCE_FDC = 1 AND f.COD_EMP = l.COD_EMP AND "
                  "YEAR(f.FCH_FDC) = h.PAN_NMN AND MONTH(f.FCH_FDC) = h.COD_MES AND f.COD_PNM = "
                  "h.COD_PNM AND NOT EXISTS (SELECT 1 FROM NMN_DTA2 AS d WHERE d.COD_FDC = "
                  "f.ID_FDC)), (SELECT COALESCE(SUM(r.VAL_CUO), 0) FROM PTEM_NMN AS r INNER JOIN "
                  "DAT_PTEM AS p ON p.ID_PTEM = r.COD_PTEM WHERE r.COD_NMN = l.COD_NMN AND "
                  "p.COD_EMP = l.COD_EMP) FROM NMN_DTA AS l INNER JOIN DAT_NMN AS h ON h.ID_NMN = "
                  "l.COD_NMN");
        q.exec();
        QStringList bad;
        while (q.next()) {
            // With PRE_EMP 141 and an invoice of 42 without a pending row, 99 must be recorded for
            // loans. If PRE_EMP was typed down to 30, the difference is negative and 0 is
            // expected.
            const Money left = MoneyOf(q.value(2)) - MoneyOf(q.value(3));
            if (MoneyOf(q.value(4)) != std::max(left, Money()))
                bad << QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        }
        // Nor did a run record a loan of an employee it has no line for.
        bad += list("SELECT CONCAT(r.COD_NMN, '/', p.COD_EMP) FROM PTEM_NMN AS r INNER JOIN "
                    "DAT_PTEM AS p ON p.ID_PTEM = r.COD_PTEM WHERE NOT EXISTS (SELECT 1 FROM "
                    "NMN_DTA WHERE COD_NMN = r.COD_NMN AND COD_EMP = p.COD_EMP)");
        report("payroll runs recording for loans other than their lines deducted", int(bad.size()),
               bad.mid(0, 5).join(", "));
    }
    // A row with COD_NMN 0 passes, as its charge is not in a run yet; any other key must be that
    // of a stored run.
    check("pending charges lost, doubled or in a run that is not saved",
          "SELECT f.ID_FDC FROM DAT_FDC AS f WHERE f.CCE_FDC = 1 AND EXISTS (SELECT 1 FROM "
          "NMN_DTA2 WHERE COD_FDC = f.ID_FDC) AND ((SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_FDC = "
          "f.ID_FDC) <> 1 OR EXISTS (SELECT 1 FROM NMN_DTA2 WHERE COD_FDC = f.ID_FDC AND COD_NMN "
          "<> 0 AND COD_NMN NOT IN (SELECT ID_NMN FROM DAT_NMN)))");
}
