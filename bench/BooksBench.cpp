// The books on 1 000 000 journal lines (250 000 entries of four lines, five
// years, a chart of a few hundred accounts under six heads, a few closes):
//  - BM_SingleAggregate: the one SQL aggregate that gives every account's
//    balance (debits less credits by account) over every entry (/0, what the
//    trial balance starts from) or up to the end date (/1, what the
//    statements start from), the floor any balance computation in the
//    server stands on;
//  - BM_TrialBalance: the trial balance window's work (BalanceWork, rows and
//    totals read);
//  - BM_Statements: the statements window's work (the four statements, every
//    result query read);
//  - BM_Ledger: one account's ledger over a year;
//  - BM_Hledger: hledger's balance report on the same journal exported as a
//    hledger journal (skipped when hledger is not installed).
// Compare the figures of one run: the machine is shared. items_per_second is
// journal lines per second.
// Run: <build>/bench/books_bench (needs the test server; scripts/bench does it).

#include "services/books/BalanceEngine.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

constexpr int Entries = 250000;
constexpr int Lines = Entries * 4;
const QDate End(2024, 12, 31);

struct Fixture {
    data::Connection& db = TestInstallation::get().connection();
    QTemporaryDir folder;
    QString journal; // the hledger journal, when hledger is there

    static Fixture& get() {
        static Fixture f;
        return f;
    }

    Fixture() {
        auto admin = TestInstallation::get().adminConnection();
        TestInstallation::get().clearTables({"DAT_DRO", "DRO_CTA", "DAT_CRE"});
        admin->exec("DELETE FROM DAT_CTC WHERE ID_CTC <> 0");
        // Six heads of classes 1, 2, 3, 6, 4, 5; five groups each; ten detail
        // accounts per group: 366 accounts.
        admin->exec("INSERT INTO DAT_CTC (ID_CTC, IDN_CTC, IDO_CTC, CTS_CTC, NOM_CTC, CSE_CTC, "
                    "TIP_CTC, NIV_CTC, EST_CTC) SELECT seq, seq, seq, 0, CONCAT('Cuenta ', seq), "
                    "ELT(seq, 1, 2, 3, 6, 4, 5), 1, 1, 'AC' FROM seq_1_to_6");
        admin->exec("INSERT INTO DAT_CTC (ID_CTC, IDN_CTC, IDO_CTC, CTS_CTC, NOM_CTC, CSE_CTC, "
                    "TIP_CTC, NIV_CTC, EST_CTC) SELECT 100 + seq, 10 * (1 + (seq - 1) DIV 5) + "
                    "(seq - 1) % 5 + 1, 0, 1 + (seq - 1) DIV 5, CONCAT('Grupo ', seq), "
                    "ELT(1 + (seq - 1) DIV 5, 1, 2, 3, 6, 4, 5), 1, 2, 'AC' FROM seq_1_to_30");
        admin->exec("INSERT INTO DAT_CTC (ID_CTC, IDN_CTC, IDO_CTC, CTS_CTC, NOM_CTC, CSE_CTC, "
                    "TIP_CTC, NIV_CTC, EST_CTC) SELECT 1000 + seq, G.IDN_CTC * 100 + (seq - 1) % "
                    "10 + 1, 0, G.ID_CTC, CONCAT('Detalle ', seq), G.CSE_CTC, 2, 3, 'AC' FROM "
                    "seq_1_to_300 INNER JOIN DAT_CTC G ON G.ID_CTC = 100 + 1 + (seq - 1) DIV 10");
        admin->exec("UPDATE DAT_CTC SET IDO_CTC = RPAD(IDN_CTC, 19, '0') WHERE ID_CTC <> 0");
        admin->exec("UPDATE DAT_PMT SET CON_PMT = 1, CPS_CTC = 121, CDV_CTC = 122, RDP_CTC = "
                    "1111, INV_CTC = 1001");
        admin->exec(QStringLiteral("INSERT INTO DAT_DRO (ID_DRO, IDC_DOC, REF_DRO, FCH_DRO, "
                                   "DTA_DRO, SIS_DRO) SELECT seq, 0, CONCAT('B', seq), "
                                   "'2020-01-01' + INTERVAL (seq % 1827) DAY, '', 0 FROM "
                                   "seq_1_to_%1")
                        .arg(Entries));
        // Two balanced pairs per entry, on detail accounts spread over the chart.
        const char* pairs[][2] = {{"7", "13"}, {"17", "29"}};
        for (const auto& pair : pairs)
            admin->exec(
                QStringLiteral("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) SELECT seq, "
                               "1001 + (seq * %1) % 300, (seq % 9973) + 0.25, 0 FROM seq_1_to_%3 "
                               "UNION ALL SELECT seq, 1001 + (seq * %2) % 300, 0, (seq % 9973) + "
                               "0.25 FROM seq_1_to_%3")
                    .arg(QLatin1String(pair[0]), QLatin1String(pair[1]))
                    .arg(Entries));
        // A close at the end of each of the first four years.
        admin->exec("INSERT INTO DAT_CRE (FCH_CRE, COD_DRO) SELECT DATE(CONCAT(2019 + seq, "
                    "'-12-31')), seq * 1000 FROM seq_1_to_4");
        admin->exec("ANALYZE TABLE DAT_DRO, DRO_CTA, DAT_CTC");

        if (QStandardPaths::findExecutable(QStringLiteral("hledger")).isEmpty())
            return;
        journal = folder.filePath(QStringLiteral("books.journal"));
        QFile file(journal);
        file.open(QIODevice::WriteOnly | QIODevice::Text);
        QTextStream out(&file);
        data::Command q(db, "SELECT DAT_DRO.ID_DRO, DAT_DRO.FCH_DRO, DRO_CTA.COD_CTC, "
                            "DRO_CTA.DR_CTA - DRO_CTA.CR_CTA FROM DAT_DRO INNER JOIN DRO_CTA ON "
                            "DAT_DRO.ID_DRO = DRO_CTA.COD_DRO ORDER BY DAT_DRO.ID_DRO");
        q.exec();
        int entry = 0;
        while (q.next()) {
            if (q.value(0).toInt() != entry) {
                entry = q.value(0).toInt();
                out << "\n" << q.value(1).toDate().toString(Qt::ISODate) << " B" << entry << "\n";
            }
            out << "    c:" << q.value(2).toInt() << "  " << q.value(3).toString() << "\n";
        }
    }
};

// Arg 0: every entry (the trial balance's balances); 1: up to the end date
// (the balances the statements start from).
void BM_SingleAggregate(benchmark::State& state) {
    Fixture& f = Fixture::get();
    const bool upToEnd = state.range(0) == 1;
    for (auto _ : state) {
        data::Command q(
            f.db, QStringLiteral("SELECT DRO_CTA.COD_CTC, SUM(DRO_CTA.DR_CTA - "
                                 "DRO_CTA.CR_CTA) FROM DAT_DRO INNER JOIN DRO_CTA ON "
                                 "DAT_DRO.ID_DRO = DRO_CTA.COD_DRO WHERE "
                                 "DAT_DRO.IDC_DOC >= 0%1 GROUP BY DRO_CTA.COD_CTC")
                      .arg(upToEnd ? QStringLiteral(" AND DAT_DRO.FCH_DRO <= ?") : QString()));
        if (upToEnd)
            q.bind(End);
        q.exec();
        int rows = 0;
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_SingleAggregate)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5);

void readAll(data::Dataset& d) {
    for (d.first(); !d.eof(); d.next())
        benchmark::DoNotOptimize(d.value(QStringLiteral("IDN_CTC")));
}

void BM_TrialBalance(benchmark::State& state) {
    Fixture& f = Fixture::get();
    BalanceWork work(f.db);
    data::Dataset rows(f.db), totals(f.db);
    for (auto _ : state) {
        work.trialBalance(Consolidation::forBook(1, true));
        rows.openQuery(BalanceWork::trialBalanceRowsSql(BalanceWork::Table::TrialBalance),
                       {.params = work.keyParams()});
        totals.openQuery(BalanceWork::trialBalanceTotalsSql(BalanceWork::Table::TrialBalance),
                         {.params = work.keyParams()});
        readAll(rows);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void BM_Statements(benchmark::State& state) {
    Fixture& f = Fixture::get();
    BalanceWork work(f.db);
    using Table = BalanceWork::Table;
    const StatementAccounts accounts = StatementAccounts::read(f.db);
    data::Dataset grid(f.db);
    for (auto _ : state) {
        const StatementTotals t =
            work.statements(QDate(2024, 1, 1), End, Consolidation::forBook(1, true), accounts);
        benchmark::DoNotOptimize(t.assets);
        for (auto [table, accountClass] : {std::pair{Table::BalanceSheet, 1},
                                           {Table::BalanceSheet, 2},
                                           {Table::BalanceSheet, 3},
                                           {Table::Income, 6},
                                           {Table::Income, 4},
                                           {Table::Income, 5},
                                           {Table::Costs, 0}}) {
            grid.openQuery(BalanceWork::accountRowsSql(table, accountClass),
                           {.params = work.accountRowsParams(accountClass)});
            readAll(grid);
        }
        grid.openQuery(BalanceWork::trialBalanceRowsSql(Table::TrialBalance),
                       {.params = work.keyParams()});
        readAll(grid);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_Statements)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// The ledger of one detail account over a year: its two balances and its
// lines (about 1/150 of the journal), as "&Filtrar" reads them.
void BM_Ledger(benchmark::State& state) {
    Fixture& f = Fixture::get();
    data::Dataset lines(f.db);
    for (auto _ : state) {
        const LedgerBalances b =
            LedgerBalance(f.db, 1001, QDate(2024, 1, 1), End, Consolidation::forBook(1, true));
        benchmark::DoNotOptimize(b.final);
        lines.openQuery(QStringLiteral("SELECT DAT_DRO.FCH_DRO, DAT_DRO.REF_DRO, DRO_CTA.DR_CTA, "
                                       "DRO_CTA.CR_CTA FROM DAT_DRO INNER JOIN DRO_CTA ON "
                                       "DAT_DRO.ID_DRO = DRO_CTA.COD_DRO WHERE DAT_DRO.IDC_DOC>=0 "
                                       "AND DAT_DRO.FCH_DRO>=? AND DAT_DRO.FCH_DRO<=? AND "
                                       "DRO_CTA.COD_CTC=? ORDER BY DAT_DRO.FCH_DRO"),
                        {.params = {QDate(2024, 1, 1), End, 1001}});
        for (lines.first(); !lines.eof(); lines.next())
            benchmark::DoNotOptimize(lines.value(QStringLiteral("DR_CTA")));
    }
}
BENCHMARK(BM_Ledger)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_Hledger(benchmark::State& state) {
    Fixture& f = Fixture::get();
    if (f.journal.isEmpty()) {
        state.SkipWithError("hledger is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess hledger;
        hledger.start(QStringLiteral("hledger"),
                      {QStringLiteral("-f"), f.journal, QStringLiteral("balance"),
                       QStringLiteral("--flat"), QStringLiteral("-e"),
                       QStringLiteral("2025-01-01")});
        hledger.waitForFinished(-1);
        if (hledger.exitCode() != 0) {
            state.SkipWithError(hledger.readAllStandardError().constData());
            return;
        }
        benchmark::DoNotOptimize(hledger.readAllStandardOutput().size());
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_Hledger)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
