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
// Before any timing, the trial balance the program shows is checked against
// the aggregate (every account's rolled-up balance, and the totals), and
// hledger's balances (when it is installed) against the aggregate: a figure
// that disagrees fails the run (every benchmark is skipped with the error,
// and the program exits with 1).
// Run: <build>/bench/books_bench (needs the test server; scripts/bench does it).

#include "data/Command.h"
#include "data/Dataset.h"
#include "services/books/BalanceEngine.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>

using namespace tallora;
using tallora::testing::TestInstallation;

namespace {

constexpr int Entries = 250000;
constexpr int Lines = Entries * 4;
const QDate End(2024, 12, 31);

struct Fixture {
    data::Connection& db = TestInstallation::get().connection();
    QTemporaryDir folder;
    QString journal;      // the hledger journal, when hledger is there
    QString disagreement; // the first figure that disagrees; empty when all agree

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

        checkTrialBalance();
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
        file.close();
        if (disagreement.isEmpty())
            checkHledger();
    }

    // Debits less credits of every account over every entry: the aggregate.
    std::map<int, data::Money> aggregate() {
        std::map<int, data::Money> own;
        data::Command q(db, "SELECT DRO_CTA.COD_CTC, SUM(DRO_CTA.DR_CTA - DRO_CTA.CR_CTA) FROM "
                            "DAT_DRO INNER JOIN DRO_CTA ON DAT_DRO.ID_DRO = DRO_CTA.COD_DRO WHERE "
                            "DAT_DRO.IDC_DOC >= 0 GROUP BY DRO_CTA.COD_CTC");
        q.exec();
        while (q.next())
            own[q.value(0).toInt()] = data::Money::parse(q.value(1).toString());
        return own;
    }

    void disagree(const QString& what) {
        if (disagreement.isEmpty())
            disagreement = what;
    }

    // The trial balance as the program shows it against the aggregate rolled
    // up through the chart here, signed by nature; and its totals.
    void checkTrialBalance() {
        std::map<int, int> superior;
        std::map<int, qint64> code;
        std::map<int, int> nature;
        data::Command chart(db, "SELECT DAT_CTC.ID_CTC, DAT_CTC.CTS_CTC, DAT_CTC.IDN_CTC, "
                                "CTC_CSE.ORG_CSE FROM DAT_CTC INNER JOIN CTC_CSE ON "
                                "CTC_CSE.ID_CSE = DAT_CTC.CSE_CTC WHERE DAT_CTC.ID_CTC <> 0");
        chart.exec();
        while (chart.next()) {
            const int id = chart.value(0).toInt();
            superior[id] = chart.value(1).toInt();
            code[id] = chart.value(2).toLongLong();
            nature[id] = chart.value(3).toInt();
        }
        std::map<qint64, data::Money> expected;
        data::Money debits, credits;
        for (const auto& [account, balance] : aggregate()) {
            for (int a = account; a != 0 && superior.count(a); a = superior[a]) {
                const data::Money value = nature[a] == 0 ? balance : -balance;
                expected[code[a]] += value;
                if (superior[a] == 0)
                    (nature[a] == 0 ? debits : credits) += value;
            }
        }
        BalanceWork work(db);
        work.trialBalance(Consolidation::forBook(1, true));
        std::map<qint64, data::Money> shown;
        data::Command rows(db, BalanceWork::trialBalanceRowsSql(BalanceWork::Table::TrialBalance));
        rows.bindAll(work.keyParams()).exec();
        while (rows.next())
            shown[rows.value(0).toLongLong()] = data::Money::parse(rows.value(2).toString()) +
                                                data::Money::parse(rows.value(3).toString());
        for (const auto& [c, balance] : expected)
            if (shown[c] != balance)
                disagree(QStringLiteral("trial balance of %1: %2, the aggregate %3")
                             .arg(c)
                             .arg(shown[c].toSqlText(), balance.toSqlText()));
        if (shown.size() != expected.size())
            disagree(QStringLiteral("trial balance: %1 accounts, the aggregate %2")
                         .arg(shown.size())
                         .arg(expected.size()));
        data::Command totals(db,
                             BalanceWork::trialBalanceTotalsSql(BalanceWork::Table::TrialBalance));
        totals.bindAll(work.keyParams()).exec();
        if (!totals.next() || data::Money::parse(totals.value(0).toString()) != debits ||
            data::Money::parse(totals.value(1).toString()) != credits)
            disagree(QStringLiteral("trial balance totals: %1 / %2, the aggregate %3 / %4")
                         .arg(totals.value(0).toString(), totals.value(1).toString(),
                              debits.toSqlText(), credits.toSqlText()));
    }

    // hledger's balance of every account (debits less credits) against the aggregate.
    void checkHledger() {
        QProcess hledger;
        hledger.start(QStringLiteral("hledger"),
                      {QStringLiteral("-f"), journal, QStringLiteral("balance"),
                       QStringLiteral("--flat"), QStringLiteral("--no-total"), QStringLiteral("-e"),
                       QStringLiteral("2025-01-01")});
        hledger.waitForFinished(-1);
        if (hledger.exitCode() != 0) {
            disagree(QStringLiteral("hledger failed: ") +
                     QString::fromUtf8(hledger.readAllStandardError()));
            return;
        }
        std::map<int, data::Money> theirs;
        static const QRegularExpression line(
            QStringLiteral("^\\s*(-?[0-9.,]+)\\s+c:([0-9]+)\\s*$"));
        for (const QString& text : QString::fromUtf8(hledger.readAllStandardOutput()).split('\n')) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch())
                theirs[m.captured(2).toInt()] =
                    data::Money::parse(m.captured(1).remove(QLatin1Char(',')));
        }
        for (const auto& [account, balance] : aggregate())
            if (!balance.isZero() && theirs[account] != balance)
                disagree(QStringLiteral("hledger's balance of c:%1: %2, the aggregate %3")
                             .arg(account)
                             .arg(theirs[account].toSqlText(), balance.toSqlText()));
    }
};

// Skips the benchmark with the disagreement; true when there is one.
bool disagrees(benchmark::State& state) {
    const QString& d = Fixture::get().disagreement;
    if (d.isEmpty())
        return false;
    state.SkipWithError(d.toStdString().c_str());
    return true;
}

// Arg 0: every entry (the trial balance's balances); 1: up to the end date
// (the balances the statements start from).
void BM_SingleAggregate(benchmark::State& state) {
    Fixture& f = Fixture::get();
    if (disagrees(state))
        return;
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
    if (disagrees(state))
        return;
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
    if (disagrees(state))
        return;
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
    if (disagrees(state))
        return;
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
    if (disagrees(state))
        return;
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
    const QString& d = Fixture::get().disagreement;
    if (!d.isEmpty()) {
        std::cerr << "The figures disagree: " << d.toStdString() << "\n";
        return 1;
    }
    return 0;
}
