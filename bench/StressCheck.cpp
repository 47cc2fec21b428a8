// Many programs saving into one installation for a fixed time, then what they
// left checked in both databases. Each writer is a process of its own, with
// its own connection, as each program is:
//
//   4 entry writers   stock entries on the same five articles and date, each
//                     typed, then verified: the stock side (moves, cost rows,
//                     average cost) and its supplier invoice (account lines,
//                     journal entry, payable, mirror copies) in one retried
//                     transaction
//   3 exit writers    exits of those articles through the exit's save, with
//                     its stock check, copied to the mirror
//   3 document        concurrency_bench's invoice writer (header, 20 lines,
//     writers         journal entry, mirror copies)
//   2 editor writers  concurrency_bench's journal entries saved through their
//                     editor
//   3 payroll writers payroll runs over the same employees, loans and charges,
//                     generated, edited, saved and saved again
//                     (bench/StressPayroll.h, which also says what is checked)
//   3 depreciation    depreciation runs through the fixed-assets program's
//     writers         windows, on the same assets (StressDepreciation.h)
//
// Then, in the database and in the mirror: every journal entry balanced and
// with lines; every document with its lines, entry, payable and twin; no
// fiscal number on two documents; the stock of every article the same from
// the documents as from the move ledger, and never below 0; each article's
// running stock its moves summed; every cost row
// and average cost the same as saving the entries again one at a time in
// their order; no row under a negative key; the depreciation
// runs' checks (StressDepreciation.h). Prints what was
// saved, the deadlocks and retries, the failed saves and each check; exits 1
// when a check fails.
//
// Run: bench/stress [seconds] (30 by default; it starts its own server).

#include "bench/StressDepreciation.h"
#include "bench/StressPayroll.h"
#include "common/DocumentLines.h"
#include "data/Command.h"
#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "inventory/Exits.h"
#include "schema/StockMoves.h"
#include "services/payments/PurchaseInvoice.h"
#include "services/stock/EntryStock.h"
#include "services/stock/LedgerStock.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace tallora;
using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::Transaction;
using tallora::testing::TestInstallation;

namespace {

constexpr int Articles = 5;
constexpr int SideAOrder = 31; // an order whose exits are copied to the mirror
constexpr int User = 1;
const QDate EntryDay(2026, 3, 10);
const QDate ExitDay(2026, 3, 11); // after every entry: exits never weigh in a cost
// The coordinator hands its own value on to each writer as --seconds, and run() also derives from
// it how long it waits for a writer to end.
int seconds = 30;

// ------------------------------------------------------------------ writers

struct Tally {
    int saved = 0;
    int failed = 0;
    int refused = 0; // exits refused for want of stock
    // Filled only in run(), from the writers' result lines; a writer prints
    // Transaction::retryCount() and leaves its own at 0.
    quint64 retries = 0;
    // One value for each attempt, refused and failed ones included.
    std::vector<qint64> took; // milliseconds of each save, retries included
};

// The value below which `percent` of `values` fall (nearest rank); 0 for none.
qint64 percentile(std::vector<qint64> values, int percent) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Adding 99 before dividing rounds the rank up. With 10 values, 50 percent gives (500 + 99) /
    // 100 = 5, the fifth smallest, and 99 percent gives (990 + 99) / 100 = 10, the largest.
    const size_t rank = (values.size() * size_t(percent) + 99) / 100;
    // Ranks count from 1 and indexes from 0. The lower bound of 1 matters for percent 0, where the
    // rank is 0 and taking 1 off would wrap round.
    return values[std::max<size_t>(rank, 1) - 1];
}

// The writer's half of the start signal: it announces itself, then blocks on its input until run()
// writes a line. run() writes to nobody before every writer has announced itself, so connecting
// and opening tables stay out of the measured time. std::endl matters here, because output to a
// pipe would otherwise stay in the buffer and both sides would wait.
void readyThenWait() {
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

std::unique_ptr<Connection> connectTo(const QString& folder) {
    return std::make_unique<Connection>(data::DataSources::load(),
                                        data::ConfigFile::read(data::ConfigFile::pathIn(folder)));
}

// Money is added up in whole cents and becomes decimal text only here, so no rounding error builds
// up in the sums: 12345 gives "123.45".
QString amount(qint64 cents) {
    return QString::number(double(cents) / 100, 'f', 2);
}

// A stock entry of every article typed, then verified with its invoice.
void verifyEntry(Connection& db, int supplier) {
    auto* random = QRandomGenerator::global();
    qint64 subtotal = 0;
    QList<std::pair<int, qint64>> lines; // quantity, unit price in cents
    for (int a = 1; a <= Articles; ++a) {
        // The upper bound of bounded() is excluded: quantities run from 1 to 19 and prices from
        // 5.00 to 49.99.
        lines.append({int(random->bounded(1, 20)), qint64(random->bounded(500, 5000))});
        subtotal += lines.back().first * lines.back().second;
    }
    // Whole-number division drops the fraction of a cent: a subtotal of 12345 gives 222210 / 100 =
    // 2222, or 22.22. The total is then the sum of these two rounded figures, so header, account
    // lines and invoice agree to the cent.
    const qint64 tax = subtotal * 18 / 100;
    // The header and its lines are typed before the retried transaction, so a retry repeats only
    // the stock and the invoice. The entry stays 'PR' until that transaction marks it 'FC', and
    // check() expects an invoice only of the 'FC' ones.
    Command header(db, "INSERT INTO DAT_EPT (FCH_EPT, COD_PVD, COD_CND, COD_ORG, STOT_EPT, "
                       "IMP_EPT, TOT_EPT, EST_EPT) VALUES (?, ?, 2, 1, ?, ?, ?, 'PR')");
    header.bindAll({EntryDay, supplier, amount(subtotal), amount(tax), amount(subtotal + tax)})
        .exec();
    const int entry = int(header.lastInsertId());
    // The row's own key is known only after the insert, so this takes a second statement.
    db.exec("UPDATE DAT_EPT SET IDC_DOC = ID_EPT WHERE ID_EPT = ?", {entry});
    for (int a = 1; a <= Articles; ++a) {
        const auto [quantity, price] = lines[a - 1];
        db.exec(
            "INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, PUS_ATR, PRU_ATR, VAL_ATR, "
            "CNT2_ATR) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {entry, a, quantity, amount(price), amount(price), amount(quantity * price), quantity});
    }
    // The two lines add up to the entry's total: the subtotal on the CPP1_CTC account and the tax
    // on the IMP2_CTC account, both set in prepare(). The invoice later copies its account lines
    // from here, so they must exist before the transaction below.
    db.exec("INSERT INTO EPT_CTA (COD_EPT, COD_CTC, VAL_CTC) SELECT ?, CPP1_CTC, ? FROM DAT_PMT "
            "UNION ALL SELECT ?, IMP2_CTC, ? FROM DAT_PMT",
            {entry, amount(subtotal), entry, amount(tax)});

    data::Dataset invoice(db);
    // The whole block runs again when the transaction is retried, so it must build everything
    // afresh: the invoice dataset is opened again and gets a new row in each attempt. Nothing in
    // it may lean on what an earlier attempt left behind.
    Transaction::retrying(db, [&] {
        stock::SaveEntryStock(db, entry, entry);
        // The filter is there to open the table without existing rows; only the appended one is
        // wanted.
        invoice.openTable("DAT_FDC", {.filter = "ID_FDC = 0"});
        invoice.append();
        // The fiscal number is built from the entry's key, padded to eight digits: entry 42 gives
        // B0100000042. Each entry so has its own number, and the check for supplier numbers on two
        // invoices can only fail if an entry was invoiced twice.
        const struct {
            const char* column;
            QVariant value;
        } values[] = {{"FCH_FDC", EntryDay},
                      {"COD_EPT", entry},
                      {"COD_PVD", supplier},
                      {"NFAC_FDC", entry},
                      {"NCF_FDC", QStringLiteral("B01%1").arg(entry, 8, 10, QLatin1Char('0'))},
                      {"COD_CND", 2},
                      {"COD_ORG", 1},
                      {"COD_TPG", 0},
                      {"COD_MND", 0},
                      {"STOT_FDC", amount(subtotal)},
                      {"IMP_FDC", amount(tax)},
                      {"TOT_FDC", amount(subtotal + tax)},
                      {"EST_FDC", "PR"},
                      {"SIS_FDC", 1}};
        for (const auto& v : values)
            invoice.setValue(QString::fromLatin1(v.column), v.value);
        PurchaseInvoiceSave save;
        save.supplierName = QStringLiteral("Proveedor");
        save.withholding = false;
        // The account lines need the invoice's key, which this callback receives as id, so they
        // are copied from the entry inside the save and not before it.
        save.saveLines = [&](int id, bool) {
            db.exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) SELECT ?, COD_CTC, VAL_CTC "
                    "FROM EPT_CTA WHERE COD_EPT = ?",
                    {id, entry});
        };
        SavePurchaseInvoice(db, invoice, save);
        // In the same transaction as the invoice, so that the mark and the invoice are committed
        // or rolled back together. check() counts entries marked without an invoice.
        db.exec("UPDATE DAT_EPT SET EST_EPT = 'FC' WHERE ID_EPT = ?", {entry});
        return entry;
    });
}

// An exit of up to 60 units of two of the articles: now and then more than
// the stock on hand.
bool saveExit(Connection& db, data::Dataset& header) {
    auto* random = QRandomGenerator::global();
    // The header dataset is opened once in runWriter and serves every exit, so each row appended
    // here has to end either saved or cancelled before the next call.
    header.append();
    header.setValue("FCH_SPT", ExitDay);
    header.setValue("COD_TIP", 1);
    header.setValue("COD_ORD", SideAOrder);
    header.setValue("COD_AJR", 4);
    // The exit has no key yet, so its lines are first written under the temporary key of this set
    // and SaveExit receives them together with the header.
    DocumentLines lines(db, "SPT_DTA", "COD_SPT");
    lines.open(0);
    const int first = int(random->bounded(1, Articles + 1));
    // The second article is the one after the first, wrapping round at the end: 3 goes with 4, and
    // 5 with 5 % 5 + 1 = 1. The two always differ, and exits starting at different articles still
    // overlap on shared ones.
    for (int article : {first, first % Articles + 1}) {
        // From 1 to 59 units of each article.
        const int quantity = int(random->bounded(1, 60));
        db.exec("INSERT INTO SPT_DTA (COD_SPT, COD_ATR, CNT_ATR, PRU_ATR, VAL_SPT) VALUES (?, ?, "
                "?, 2.5, ?)",
                {lines.temporaryKey(), article, quantity, quantity * 2.5});
    }
    try {
        // The lines above stay outside the retried part: each attempt takes the same header row
        // and the same temporary lines.
        Transaction::retrying(db, [&] { return inventory::SaveExit(db, header, lines, User); });
        return true;
    } catch (const inventory::ExitRefused&) {
        // A refusal is an expected outcome, reported as false and not as an error. The pending
        // header row and the temporary lines are dropped, so that the next exit starts from a
        // clean dataset and no working rows remain under the temporary key.
        header.cancel();
        lines.close();
        return false;
    } catch (const DataError&) {
        header.cancel();
        lines.close();
        // Thrown on after the same tidying, so that runWriter counts it as a failed save and goes
        // on with the next exit.
        throw;
    }
}

// The body of a writer process. A DataError from a single save is counted and the loop goes on; an
// exception while setting up, or of another type during a save, ends the process with 1, which
// run() takes as a failed writer.
int runWriter(const QString& kind, const QString& folder) {
    try {
        auto db = connectTo(folder);
        const int supplier = db->scalar("SELECT MIN(ID_PVD) FROM DAT_PVD").toInt();
        data::Dataset exitHeader(*db);
        if (kind == "exit")
            exitHeader.openTable("DAT_SPT", {.filter = "ID_SPT = 0"});
        // Set only for this kind, so the loop below uses the pointer itself to tell depreciation
        // writers apart. It is built before the start signal, which keeps its set-up out of the
        // timings.
        std::unique_ptr<bench::DepreciationWriter> depreciation;
        if (kind == "depreciation")
            depreciation = std::make_unique<bench::DepreciationWriter>(folder);
        Tally tally;
        readyThenWait();
        // Both clocks start after the signal: the wall clock limits the loop, and the processor
        // time goes into the result line.
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        const std::clock_t cpuStart = std::clock();
        qint64 slowest = 0;
        // The time is looked at only between saves. A save begun just before the end is completed,
        // so a writer can run somewhat past the period; run() leaves room for that when it waits.
        while (QDateTime::currentMSecsSinceEpoch() - start < seconds * 1000) {
            const qint64 begun = QDateTime::currentMSecsSinceEpoch();
            try {
                if (kind == "entry") {
                    verifyEntry(*db, supplier);
                    ++tally.saved;
                } else if (depreciation) {
                    depreciation->saveRun();
                    // Whatever is not entry, depreciation or payroll is handled as an exit. A
                    // payroll run that returns false counts as refused, just like an exit.
                    ++tally.saved;
                } else if (kind == "payroll" ? SavePayrollRun(*db) : saveExit(*db, exitHeader)) {
                    ++tally.saved;
                } else {
                    ++tally.refused;
                }
            } catch (const DataError& e) {
                // Messages go to the error stream because standard output carries the lines that
                // run() parses.
                std::cerr << kind.toStdString() << " save failed: " << e.what() << std::endl;
                ++tally.failed;
            }
            // Placed after the catch, so failed and refused attempts are timed as well as saved
            // ones.
            tally.took.push_back(QDateTime::currentMSecsSinceEpoch() - begun);
            slowest = std::max(slowest, tally.took.back());
        }
        const qint64 end = QDateTime::currentMSecsSinceEpoch();
        // From here on the output is a small protocol read by run(): each line starts with its
        // name and its values are separated by single spaces. Changing a line here means changing
        // its parsing there.
        std::cout << "refused " << tally.refused << std::endl;
        std::cout << "times";
        for (qint64 ms : tally.took)
            std::cout << ' ' << ms;
        std::cout << std::endl;
        // Eight parts: the word, saved, failed, retries, start, end, processor seconds and slowest
        // save. run() ignores a result line with any other number of parts, and it takes the
        // slowest save from the last one.
        std::cout << "result " << tally.saved << ' ' << tally.failed << ' '
                  << Transaction::retryCount() << ' ' << start << ' ' << end << ' '
                  << double(std::clock() - cpuStart) / CLOCKS_PER_SEC << ' ' << slowest
                  << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "writer: " << e.what() << std::endl;
        return 1;
    }
}

// ------------------------------------------------------------- the fixture

// Both writers' rows: concurrency_bench's (its accounts, customers, seller and
// flag rows) and the stock's (chart, supplier, articles, opening entry).
void prepare(Connection& db) {
    auto& installation = TestInstallation::get();
    testing::ClearAccounts();
    const auto chart = testing::AddSmallChart();
    // The accounts the writers post to. verifyEntry reads CPP1_CTC and IMP2_CTC from this row for
    // the account lines of its entries, so those two must be set before any writer starts.
    db.exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 1, CXP1_CTC = ?, "
            "IMP2_CTC = ?, IMP3_CTC = ?, CPP1_CTC = ?",
            {chart.payables, chart.currentAssets, chart.currentLiabilities, chart.cash});
    db.exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(testing::MirrorTable("DAT_PMT")));
    const int supplier = testing::AddSupplier();
    // Documents are copied to the mirror, so the supplier, like the articles below, needs its
    // counterpart there.
    testing::AddTwin("DAT_PVD", "ID_PVD", supplier, "NOM_PVD", {"Proveedor"});
    // The keys are given and not generated, because the writers name articles by the numbers 1 to
    // Articles.
    for (int a = 1; a <= Articles; ++a) {
        db.exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, VEX_ATR) VALUES (?, ?, "
                "?, 3, 1)",
                {a, QStringLiteral("A%1").arg(a), QStringLiteral("Articulo %1").arg(a)});
        testing::AddTwin("DAT_ATR", "ID_ATR", a, "IDN_ATR, NOM_ATR, COD_CSA",
                         {QStringLiteral("A%1").arg(a), QStringLiteral("Articulo %1").arg(a), 3});
    }
    // Takes key 1, so the entries the writers type get higher ones. check() leaves it out by
    // ID_EPT > 1 when it saves the costs again.
    db.exec("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT) VALUES (1, 1, '2026-01-01')");
    // saveExit puts this order on every exit, so it has to exist before the exit writers start.
    db.exec("INSERT INTO DAT_ORD (ID_ORD, EST_AUD) VALUES (?, 'A')", {SideAOrder});

    // As concurrency_bench prepares its writers.
    db.exec("INSERT INTO DAT_CLT (NOM_CLT, IDC_DOC) VALUES ('CLIENTE', 11), ('PROPIETARIO', 12)");
    db.exec("INSERT INTO DAT_VND (NOM_VND, IDC_DOC) VALUES ('VENDEDOR', 13)");
    const QString mirrorAccounts = Connection::qualified(installation.mirrorDatabase(), "DAT_CTC");
    // The mirror account goes in first, because its generated key is what the account in the
    // program's own database stores in IDC_DOC. The numbers run from 880000 to 880019 in both.
    for (int i = 0; i < 20; ++i) {
        const QVariantList values{880000 + i, 880000 + i, QStringLiteral("Cuenta %1").arg(i)};
        Command twin(db, QStringLiteral("INSERT INTO %1 (IDN_CTC, IDO_CTC, NOM_CTC, EST_CTC) "
                                        "VALUES (?, ?, ?, 'AC')")
                             .arg(mirrorAccounts));
        twin.bindAll(values).exec();
        db.exec("INSERT INTO DAT_CTC (IDN_CTC, IDO_CTC, NOM_CTC, EST_CTC, IDC_DOC) VALUES (?, ?, "
                "?, 'AC', ?)",
                values + QVariantList{twin.lastInsertId()});
    }
    // Emptied first, so that the rows have exactly the keys 1 to 8; the writers started with --row
    // below use 1 to 5.
    db.exec("DELETE FROM DAT_SMOD");
    for (int row = 1; row <= 8; ++row)
        db.exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (?)", {row});
    PreparePayroll(db);
    bench::PrepareDepreciation(db);
}

// ---------------------------------------------------------------- checks

QStringList rows(Connection& db, const QString& sql, const QVariantList& params = {}) {
    // Only the first column of each row is kept, as text. Queries that need several columns join
    // them into one, as costs() does.
    Command q(db, sql);
    q.bindAll(params).exec();
    QStringList result;
    while (q.next())
        result << q.value(0).toString();
    return result;
}

// Takes the first column of the first row, so it suits queries that return a single number.
int count(Connection& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

struct Checks {
    // Counts failed checks, not bad rows: one check that finds 40 bad rows adds 1.
    int failures = 0;
    void report(const QString& what, int bad, const QString& detail = {}) {
        std::printf("  %-62s %s\n", qPrintable(what),
                    bad == 0 ? "ok"
                             : qPrintable(QStringLiteral("%1 FAILED %2").arg(bad).arg(detail)));
        if (bad != 0)
            ++failures;
    }
};

// The rows of `list` not in `other`, each counted as often as it is missing.
int missing(QStringList list, const QStringList& other) {
    // Each row of `other` takes away one equal row at most, so repeated rows have to match in
    // number: {a, a, b} against {a} leaves 2. Rows found only in `other` are not counted.
    for (const QString& row : other)
        list.removeOne(row);
    return int(list.size());
}

// Cost rows and average costs of both databases, as text.
QStringList costs(Connection& db, const QString& own, const QString& mirror) {
    QStringList all;
    for (const QString& database : {own, mirror}) {
        // The database name leads each text, so a cost row of the program's database can never
        // stand in for an equal one of the mirror when missing() compares the lists. CONCAT_WS
        // skips NULL columns, so such a row just gives a shorter text.
        all += rows(db, QStringLiteral("SELECT CONCAT_WS('/', '%1', COD_CON, COD_EPT, COD_ATR, "
                                       "FCH_HCV, CDV_ATR) FROM %2")
                            .arg(database, Connection::qualified(database, "ATR_HCV")));
        all += rows(db, QStringLiteral("SELECT CONCAT_WS('/', '%1', 'average', ID_ATR, PRU2_ATR) "
                                       "FROM %2")
                            .arg(database, Connection::qualified(database, "DAT_ATR")));
    }
    return all;
}

// Returns the number of failed checks. It must run after every writer has ended, and its order
// matters: the average cost part removes and saves again the stock of the entries, so whatever is
// to be judged as the writers left it is read before that.
int check(Connection& db) {
    const QString own = db.databaseName(), mirror = db.mirrorDatabaseName();
    Checks checks;
    for (const QString& database : {own, mirror}) {
        std::printf("%s:\n", database == own ? "database" : "mirror database");
        auto t = [&](const char* table) { return Connection::qualified(database, table); };
        // Half a cent is allowed for rounding.
        checks.report("journal entries not balanced",
                      count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_DRO FROM %1 "
                                               "GROUP BY COD_DRO HAVING ABS(SUM(DR_CTA) - "
                                               "SUM(CR_CTA)) > 0.005) AS X")
                                    .arg(t("DRO_CTA"))));
        // An entry without lines has no rows to group in the check above, so it needs a check of
        // its own.
        checks.report("journal entries without lines",
                      count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT EXISTS (SELECT "
                                               "1 FROM %2 WHERE COD_DRO = ID_DRO)")
                                    .arg(t("DAT_DRO"), t("DRO_CTA"))));
        // Each document: its lines, its entry, its twin in the other database.
        struct Document {
            const char* table;
            const char* key;
            const char* lines;
            const char* lineKey;
            bool entry;
        };
        // The last value says whether the document must have a journal entry; exits are not
        // checked for one.
        for (const Document& d : {Document{"DAT_FAC", "ID_FAC", "FAC_DTA", "COD_FAC", true},
                                  Document{"DAT_FDC", "ID_FDC", "FDC_CTA", "COD_FDC", true},
                                  Document{"DAT_SPT", "ID_SPT", "SPT_DTA", "COD_SPT", false}}) {
            // Each database is compared with the other one, so a document missing its copy is
            // found whichever side it is on.
            const QString other = database == own ? mirror : own;
            const QString table = t(d.table);
            checks.report(QStringLiteral("%1 without lines").arg(d.table),
                          count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM %2 WHERE %3 = %4)")
                                        .arg(table, t(d.lines), d.lineKey, d.key)));
            if (d.entry)
                checks.report(QStringLiteral("%1 without its journal entry").arg(d.table),
                              count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT EXISTS "
                                                       "(SELECT 1 FROM %2 WHERE ID_DRO = "
                                                       "%1.COD_DRO)")
                                            .arg(table, t("DAT_DRO"))));
            // The link has to hold both ways: document 7 with IDC_DOC 9 needs a row 9 in the other
            // database whose IDC_DOC is 7. A copy that points elsewhere counts as missing.
            checks.report(QStringLiteral("%1 without its twin").arg(d.table),
                          count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM %2 AS W WHERE W.%3 = "
                                                   "%1.IDC_DOC AND W.IDC_DOC = %1.%3)")
                                        .arg(table, Connection::qualified(other, d.table), d.key)));
        }
        checks.report("credit supplier invoices without their payable",
                      count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CND = 2 AND NOT "
                                               "EXISTS (SELECT 1 FROM %2 WHERE COD_FDC = ID_FDC)")
                                    .arg(t("DAT_FDC"), t("FDC_CXP"))));
        // verifyEntry types and marks its entries in the program's own database, so only that one
        // is asked.
        if (database == own)
            checks.report("verified stock entries without their invoice",
                          count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EST_EPT = 'FC' "
                                                   "AND NOT EXISTS (SELECT 1 FROM %2 WHERE "
                                                   "COD_EPT = ID_EPT)")
                                        .arg(t("DAT_EPT"), t("DAT_FDC"))));
        // A fiscal number from the lists is on one document at most; a
        // supplier's number on one of its invoices.
        const QStringList numbered =
            rows(db,
                 "SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
                 "AND COLUMN_NAME = 'COD_NCCL'",
                 {database});
        // All tables with the column are put together before grouping, so a number used once in
        // each of two tables is found too. UNION ALL is essential: a plain UNION would merge equal
        // numbers and hide the very duplicates looked for.
        QStringList uses;
        for (const QString& table : numbered)
            uses << QStringLiteral("SELECT COD_NCCL FROM %1 WHERE COD_NCCL > 0")
                        .arg(t(qPrintable(table)));
        // With no such table the joined text would be empty and the statement invalid, so the
        // check then passes with 0.
        checks.report("fiscal numbers on two documents",
                      uses.isEmpty()
                          ? 0
                          : count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT "
                                                     "COD_NCCL FROM (%1) AS U GROUP BY "
                                                     "COD_NCCL HAVING COUNT(*) > 1) AS X")
                                          .arg(uses.join(" UNION ALL "))));
        // Grouped by supplier as well, since two suppliers may use the same number. Invoices
        // without a number are left out.
        checks.report("supplier fiscal numbers on two invoices",
                      count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE "
                                               "NCF_FDC <> '' GROUP BY COD_PVD, NCF_FDC HAVING "
                                               "COUNT(*) > 1) AS X")
                                    .arg(t("DAT_FDC"))));
        // Keys: a primary key, or a line's document key (COD_XXX in XXX_...),
        // below 0 is a working set left behind.
        const QStringList keyed =
            rows(db,
                 "SELECT CONCAT(TABLE_NAME, ' ', COLUMN_NAME) FROM information_schema.COLUMNS "
                 "WHERE TABLE_SCHEMA = ? AND DATA_TYPE IN ('int', 'bigint') AND (COLUMN_KEY = "
                 "'PRI' OR COLUMN_NAME = CONCAT('COD_', LEFT(TABLE_NAME, 3)))",
                 {database});
        int negative = 0;
        QStringList where;
        for (const QString& pair : keyed) {
            // The query returns table and column as one text with a space between, because rows()
            // keeps a single column.
            const QStringList p = pair.split(' ');
            const int n = count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 < 0")
                                        .arg(t(qPrintable(p[0])), p[1]));
            if (n > 0)
                where << pair;
            // Added up over the columns, so a row whose primary key and document key are both
            // below 0 counts twice. It is the list in `where` that tells which tables to look at.
            negative += n;
        }
        checks.report("rows under a negative key", negative, where.join(", "));
    }
    // The outside checks report through the same object, so their failures count towards the
    // result.
    bench::CheckDepreciation(db, [&](const QString& what, int bad, const QString& detail) {
        checks.report(what, bad, detail);
    });

    std::printf("stock:\n");
    // Later than both EntryDay and ExitDay, so that both calculations include everything the
    // writers saved.
    const QDate end(2030, 1, 1);
    // Both calculations give the quantity as EXT_ATR but name the article column differently,
    // hence the key argument. The statement is wrapped as a subquery and keeps its own parameters
    // in their order.
    auto stockOf = [&](const stock::StockTable& table, const char* key) {
        std::map<int, double> result;
        Command q(db, QStringLiteral("SELECT %1, EXT_ATR FROM (%2) AS S").arg(key, table.sql));
        q.bindAll(table.params).exec();
        while (q.next())
            result[q.value(0).toInt()] = q.value(1).toDouble();
        return result;
    };
    const auto ledger = stockOf(stock::LedgerStockTable(end), "COD_ATR");
    const auto documents = stockOf(stock::DocumentStockTable(end), "ID_ATR");
    int differ = 0, belowZero = 0;
    for (const auto& [article, quantity] : ledger) {
        // An article the documents do not mention counts as 0 there, so a ledger quantity other
        // than 0 is then reported.
        if (std::abs(quantity - (documents.count(article) ? documents.at(article) : 0)) > 0.0005)
            ++differ;
        if (quantity < -0.0005)
            ++belowZero;
    }
    checks.report("articles whose stock differs from the move ledger", differ);
    checks.report("articles below 0", belowZero);
    // One sum over all articles for each database: it shows that moves were lost or doubled in
    // copying, not which ones.
    const double moved = db.scalar("SELECT COALESCE(SUM(CNT_EXT), 0) FROM ATR_EXT").toDouble();
    const double mirrored = db.scalar(QStringLiteral("SELECT COALESCE(SUM(CNT_EXT), 0) FROM %1")
                                          .arg(Connection::qualified(mirror, "ATR_EXT")))
                                .toDouble();
    checks.report("quantities moved differ between the databases",
                  std::abs(moved - mirrored) > 0.0005 ? 1 : 0,
                  QStringLiteral("(%1 against %2)").arg(moved).arg(mirrored));
    // Each article's running stock is its moves summed, in both databases.
    for (const QString& database : {own, mirror}) {
        // Two counts are added. The first starts from the moves and finds articles whose running
        // row is absent or different; the second starts from the running rows and finds quantities
        // other than 0 with no counted move behind them, which the first cannot see.
        const int astray =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT m.COD_ATR, SUM(%1) AS S FROM %2 "
                                     "m WHERE m.%3 GROUP BY m.COD_ATR) AS L LEFT JOIN %4 r ON "
                                     "r.COD_ATR = L.COD_ATR WHERE ABS(L.S - COALESCE(r.CNT_EXA, "
                                     "0)) > 0.0005")
                          .arg(QLatin1String(tallora::schema::StockMoveQuantity),
                               Connection::qualified(database, "ATR_EXT"),
                               QLatin1String(tallora::schema::CountedStockMove),
                               Connection::qualified(database, "ATR_EXA")))
                .toInt() +
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE ABS(r.CNT_EXA) > 0.0005 AND "
                                     "NOT EXISTS (SELECT 1 FROM %2 m WHERE m.COD_ATR = r.COD_ATR "
                                     "AND m.%3)")
                          .arg(Connection::qualified(database, "ATR_EXA"),
                               Connection::qualified(database, "ATR_EXT"),
                               QLatin1String(tallora::schema::CountedStockMove)))
                .toInt();
        checks.report(QStringLiteral("articles whose running stock differs from their moves (%1)")
                          .arg(database == own ? QStringLiteral("own") : QStringLiteral("mirror")),
                      astray);
    }

    // The entries' costs saved again one at a time in the order costs follow
    // (date, then entry: every entry here has the same book), after removing
    // them last first. So no removal or save finds a later entry whose costs
    // it must write again: a few statements an entry, where removing them
    // first first rewrote every later entry each time. The costs the racing
    // writers left, each save writing again the later ones, must be these.
    std::printf("average cost:\n");
    // Has to be read before the removal below, which wipes out what the racing writers left.
    const QStringList before = costs(db, own, mirror);
    // Only entries with an invoice are taken: stock and invoice are saved in one transaction, so
    // an entry without one never had its stock saved and would add costs that were not there
    // before.
    const QStringList order = rows(db, "SELECT E.ID_EPT FROM DAT_EPT E WHERE E.ID_EPT > 1 AND "
                                       "EXISTS (SELECT 1 FROM DAT_FDC F WHERE F.COD_EPT = "
                                       "E.ID_EPT) ORDER BY E.FCH_EPT, E.ID_EPT");
    {
        Transaction tx(db);
        for (auto entry = order.crbegin(); entry != order.crend(); ++entry)
            stock::RemoveEntryStock(db, entry->toInt(), entry->toInt());
        tx.commit();
    }
    // A transaction for each entry, as when the writers saved them, but with nobody else writing.
    for (const QString& entry : order) {
        Transaction tx(db);
        stock::SaveEntryStock(db, entry.toInt(), entry.toInt());
        tx.commit();
    }
    const QStringList after = costs(db, own, mirror);
    checks.report(QStringLiteral("of %1 cost rows and averages, differing from one at a time")
                      .arg(before.size()),
                  missing(before, after));

    std::printf("payroll:\n");
    CheckPayroll(db, [&](const QString& what, int bad, const QString& detail) {
        checks.report(what, bad, detail);
    });
    return checks.failures;
}

// --------------------------------------------------------- the coordinator

struct Writer {
    QString kind;
    std::unique_ptr<QProcess> process;
    Tally tally;
};

// Runs the whole test: prepares the data, starts the writers, releases them together, gathers
// their results and checks the databases. Returns 0 when all is well, 1 when a check or a save
// failed, and 2 when a writer did not start or did not end properly.
int run() {
    auto& installation = TestInstallation::get();
    Connection& db = installation.connection();
    prepare(db);
    auto admin = installation.adminConnection();
    // These counters belong to the whole server and only grow, so the run's share is the
    // difference between two readings.
    auto status = [&](const char* name) {
        return admin
            ->scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                     "VARIABLE_NAME = ?",
                     {QString::fromLatin1(name)})
            .toLongLong();
    };

    // The program starts itself again for its own kinds of writer; --writer makes main() go to
    // runWriter.
    const QString self = QCoreApplication::applicationFilePath();
    // Looked for beside this program, so both have to be built into the same folder.
    const QString concurrency =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("concurrency_bench"));
    std::vector<Writer> writers;
    auto start = [&](const QString& kind, const QString& program, QStringList arguments) {
        // A QProcess can be neither copied nor moved, so it is held by pointer to let the Writer
        // go into the vector.
        Writer w{kind, std::make_unique<QProcess>(), {}};
        // Errors of the writers appear directly on this program's error stream, while their
        // standard output stays in the pipe to be parsed.
        w.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w.process->start(
            program, arguments << QStringLiteral("--folder=%1").arg(installation.programFolder())
                               << QStringLiteral("--seconds=%1").arg(seconds));
        writers.push_back(std::move(w));
    };
    for (int i = 0; i < 4; ++i)
        start("entry", self, {"--writer=entry"});
    for (int i = 0; i < 3; ++i)
        start("exit", self, {"--writer=exit"});
    for (int i = 0; i < 3; ++i)
        start("payroll", self, {"--writer=payroll"});
    start("depreciation", self, {"--writer=depreciation"});
    // The first three are document writers with rows 1 to 3, the other two editor writers with
    // rows 4 and 5, so no two share a row.
    for (int i = 0; i < 5; ++i)
        start(i < 3 ? "document" : "editor", concurrency,
              {QStringLiteral("--writer=%1").arg(i < 3 ? "document" : "editor"),
               QStringLiteral("--row=%1").arg(i + 1)});
    for (Writer& w : writers) {
        // A writer that ends before its first line also makes the wait fail, so it is noticed
        // without sitting out the full minute. Leaving here destroys the QProcess objects, which
        // ends the writers already started.
        while (!w.process->canReadLine())
            if (!w.process->waitForReadyRead(60000)) {
                std::fprintf(stderr, "a %s writer did not start\n", qPrintable(w.kind));
                return 2;
            }
        w.process->readLine(); // "ready"
    }
    // Read once all writers are ready, so the locks of their set-up are not counted.
    const qlonglong deadlocks = status("INNODB_DEADLOCKS");
    const qlonglong waits = status("INNODB_ROW_LOCK_WAITS");
    for (Writer& w : writers) {
        w.process->write("go\n");
        w.process->waitForBytesWritten(10000);
    }
    std::map<QString, Tally> totals;
    qint64 slowest = 0;
    for (Writer& w : writers) {
        // The two extra minutes are for saves still under way when the period ends. A writer that
        // exits with anything but 0 stops the whole run before the checks.
        if (!w.process->waitForFinished((seconds + 120) * 1000) || w.process->exitCode() != 0) {
            std::fprintf(stderr, "a %s writer failed\n", qPrintable(w.kind));
            return 2;
        }
        // Writers of one kind share a tally, so the percentiles below are taken over all their
        // saves together.
        Tally& total = totals[w.kind];
        for (const QString& line :
             QString::fromLatin1(w.process->readAllStandardOutput()).split('\n')) {
            // Splitting gives at least one part even for an empty line, so f[0] can be read
            // without a test.
            const QStringList f = line.trimmed().split(' ');
            if (f[0] == "refused" && f.size() == 2)
                total.refused += f[1].toInt();
            if (f[0] == "times")
                for (qsizetype i = 1; i < f.size(); ++i)
                    total.took.push_back(f[i].toLongLong());
            if (f[0] == "result" && f.size() == 8) {
                total.saved += f[1].toInt();
                total.failed += f[2].toInt();
                total.retries += f[3].toULongLong();
                slowest = std::max(slowest, f[7].toLongLong());
            }
        }
    }
    std::printf("%d s, %zu writers\n", seconds, writers.size());
    std::printf("  %-12s %8s %8s %8s %8s %10s %10s\n", "writers", "saved", "retries", "failed",
                "refused", "median ms", "p99 ms");
    Tally all;
    // A kind whose writers print no times line shows 0 for its median and its 99th percentile.
    for (const auto& [kind, t] : totals) {
        std::printf("  %-12s %8d %8llu %8d %8d %10lld %10lld\n", qPrintable(kind), t.saved,
                    (unsigned long long)t.retries, t.failed, t.refused,
                    (long long)percentile(t.took, 50), (long long)percentile(t.took, 99));
        all.saved += t.saved;
        all.retries += t.retries;
        all.failed += t.failed;
    }
    std::printf("  %-12s %8d %8llu %8d\n", "all", all.saved, (unsigned long long)all.retries,
                all.failed);
    std::printf("  deadlocks %lld, row lock waits %lld, slowest document %lld ms\n",
                status("INNODB_DEADLOCKS") - deadlocks, status("INNODB_ROW_LOCK_WAITS") - waits,
                slowest);
    const int failures = check(db);
    std::printf("%s\n",
                failures == 0 && all.failed == 0 ? "all checks passed" : "SOME CHECKS FAILED");
    // Refused exits do not count against the run, but a single failed save does, even when every
    // check passes.
    return failures == 0 && all.failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is made, so this must come first; it lets
    // the windows work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString writer, folder;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // mid() skips the option's name: 9 characters for --writer= and --folder=, 10 for
        // --seconds=. Text that is no number reads as 0 and is raised to 1.
        if (arg.startsWith("--writer="))
            writer = arg.mid(9);
        else if (arg.startsWith("--folder="))
            folder = arg.mid(9);
        else if (arg.startsWith("--seconds="))
            seconds = std::max(1, arg.mid(10).toInt());
    }
    // Made before the two ways part, so the coordinator and each writer started from this program
    // have an application object.
    ui::Application app(argc, argv, QStringLiteral("Inventario"));
    if (!writer.isEmpty())
        return runWriter(writer, folder);
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stress_check: %s\n", e.what());
        return 2;
    }
}
