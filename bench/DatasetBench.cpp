// Dataset costs on large tables: opening and showing the first screen, moving
// through every row, jumping to the end, locating, and posting inserts.
// Run: <build>/bench/dataset_bench (needs the test server; scripts/bench does it).

#include "data/Connection.h"
#include "data/Dataset.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <set>
#include <sys/resource.h>

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

// Times a Dataset ordered by NOM_B over generated tables, one per row count, which the benchmarks
// of a process share. Each benchmark asks tableWithRows for its table before its timed loop, so
// filling is not measured. The inserts are never removed from the shared table; being registered
// last, they leave the row counts of the earlier benchmarks as given.
constexpr int ScreenRows = 40;

double maxResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. It is a high-water mark that never falls, so it
    // includes whatever ran earlier in the process.
    return double(usage.ru_maxrss) / 1024.0;
}

// B_ROWS_<n>: n rows with a key, a text, an amount and a date, made once.
QString tableWithRows(int rows) {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; this set keeps those calls from rebuilding the table. A new process starts empty and
    // fills it again.
    static std::set<int> made;
    const QString name = QStringLiteral("B_ROWS_%1").arg(rows);
    if (!made.count(rows)) {
        auto admin = TestInstallation::get().adminConnection();
        const QString table = Connection::qualified(TestInstallation::get().mainDatabase(), name);
        admin->exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        admin->exec(
            QStringLiteral(
                "CREATE TABLE %1 (ID_B INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                "NOM_B VARCHAR(35) NOT NULL DEFAULT '', MNT_B DECIMAL(19,4) NOT NULL DEFAULT 0, "
                "FCH_B DATE NULL, KEY (NOM_B)) ENGINE=InnoDB")
                .arg(table));
        // One row per number of the sequence: seq 5 gives 'Cliente 00000005', 0.05 and 2012-01-06.
        // The zero padding makes the order by NOM_B the same as the numeric order.
        admin->exec(
            QStringLiteral(
                "INSERT INTO %1 (NOM_B, MNT_B, FCH_B) SELECT CONCAT('Cliente ', LPAD(seq, 8, "
                "'0')), "
                "seq / 100, DATE '2012-01-01' + INTERVAL (seq MOD 3650) DAY FROM seq_1_to_%2")
                .arg(table)
                .arg(rows));
        // A table that grew over time has statistics; one filled a moment ago
        // does not yet, and the optimizer would sort it all for one screen.
        admin->exec(QStringLiteral("ANALYZE TABLE %1").arg(table));
        made.insert(rows);
    }
    return name;
}

void readScreen(Dataset& ds, benchmark::State& state) {
    for (int r = 0; r < ScreenRows && r < ds.knownRowCount(); ++r)
        for (int f = 0; f < ds.fieldCount(); ++f)
            benchmark::DoNotOptimize(ds.valueAt(r, f));
    // Without this, an empty result would pass for a very fast screen.
    if (ds.knownRowCount() == 0)
        state.SkipWithError("empty table");
}

void BM_OpenFirstScreen(benchmark::State& state) {
    const QString table = tableWithRows(int(state.range(0)));
    Connection& db = TestInstallation::get().connection();
    for (auto _ : state) {
        // Constructed inside the loop, so each iteration pays for a fresh open and for the
        // destruction too.
        Dataset ds(db);
        ds.openTable(table, {.orderBy = "NOM_B"});
        readScreen(ds, state);
    }
}
BENCHMARK(BM_OpenFirstScreen)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ScrollAll(benchmark::State& state) {
    const QString table = tableWithRows(int(state.range(0)));
    Connection& db = TestInstallation::get().connection();
    for (auto _ : state) {
        Dataset ds(db);
        ds.openTable(table, {.orderBy = "NOM_B"});
        Money total;
        for (ds.first(); !ds.eof(); ds.next())
            total += ds.field("MNT_B").asMoney();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Peak memory of the whole process: it must not follow the table's size.
    state.counters["peak_rss_MB"] = maxResidentMegabytes();
}
// The smaller table runs first: the peak never falls, so the other order would carry the large
// table's peak into the small one's figure.
BENCHMARK(BM_ScrollAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LastAndLocate(benchmark::State& state) {
    const QString table = tableWithRows(int(state.range(0)));
    Connection& db = TestInstallation::get().connection();
    Dataset ds(db);
    ds.openTable(table, {.orderBy = "NOM_B"});
    // Must match the fill's eight-digit padding or locate finds nothing: 100000 rows give 'Cliente
    // 00050000'.
    const QString middle =
        QStringLiteral("Cliente %1").arg(state.range(0) / 2, 8, 10, QLatin1Char('0'));
    for (auto _ : state) {
        // Queries again so that last() and locate() do not start from where the previous iteration
        // ended.
        ds.requery();
        ds.last();
        if (!ds.locate("NOM_B", middle))
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_LastAndLocate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Post1000Inserts(benchmark::State& state) {
    const QString table = tableWithRows(int(state.range(0)));
    Connection& db = TestInstallation::get().connection();
    Dataset ds(db);
    ds.openTable(table, {.orderBy = "NOM_B"});
    // Runs on across iterations, so three of them post 'Nuevo 1' to 'Nuevo 3000', names that sort
    // after every 'Cliente'.
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            ds.append();
            ds.setValue("NOM_B", QStringLiteral("Nuevo %1").arg(++n));
            ds.setValue("MNT_B", Money::fromCents(12345));
            ds.post();
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Post1000Inserts)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
