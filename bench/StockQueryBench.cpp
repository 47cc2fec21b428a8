// The stock-on-hand query (the statement "Consulta - Materia Prima -
// Existencia" opens, read through a dataset to its last row as its grid
// would be scrolled) over 100 000 and 1 000 000 document lines, against the
// one plain SQL aggregate that computes the same stock per article (both
// alternated, after checking that they agree, in BM_StockOnHandVersusAggregate).
// The counter rss_kb is how much the process grew while the query was read: the
// dataset keeps pages of rows per article, never the lines themselves.
// Run: <build>/bench/stock_query_bench (needs the test server; scripts/bench does it).

#include "data/Command.h"
#include "data/Dataset.h"
#include "inventory/CNS_Query.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

using namespace tallora::inventory;

using namespace tallora::data;
using tallora::testing::TestInstallation;

namespace {

constexpr int Articles = 2000;
const QDate Until(2026, 12, 31);

long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

struct Fixture {
    Connection& db = TestInstallation::get().connection();
    int lines = 0;

    static Fixture& get() {
        static Fixture f;
        return f;
    }
    // `total` document lines of 50 per document, spread over every article:
    // half entry lines, 40 % exit lines, 10 % special-exit lines.
    void fill(int total) {
        if (lines == total)
            return;
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_EPT", "EPT_DTA", "DAT_SPT", "SPT_DTA", "DAT_SEPT", "SEPT_DTA"});
        db.exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, BLI_ATR, PRU2_ATR) "
                "SELECT seq, CONCAT('A', seq), CONCAT('Articulo ', seq), 3, seq % 7, 12.5 "
                "FROM seq_1_to_" +
                QString::number(Articles));
        const int perDocument = 50;
        const auto documents = [&](double share) { return int(total * share) / perDocument; };
        // Each kind: its header and line tables, header key and date, the
        // lines' link and quantity column, its share of the lines.
        const struct {
            const char *header, *key, *date, *lines, *link, *quantity;
            double share;
        } kinds[] = {{"DAT_EPT", "ID_EPT", "FCH_EPT", "EPT_DTA", "COD_EPT", "CNT2_ATR", 0.5},
                     {"DAT_SPT", "ID_SPT", "FCH_SPT", "SPT_DTA", "COD_SPT", "CNT_ATR", 0.4},
                     {"DAT_SEPT", "ID_SEPT", "FCH_SEPT", "SEPT_DTA", "COD_SEPT", "CNT_ATR", 0.1}};
        for (const auto& k : kinds) {
            const QString count = QString::number(documents(k.share));
            // Keys from 2: entry 1 is the opening entry, which the window
            // counts apart from the other entries.
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT seq + 1, DATE_ADD('2024-01-01', "
                                   "INTERVAL seq % 1000 DAY) FROM seq_1_to_%4")
                        .arg(k.header, k.key, k.date, count));
            db.exec(
                QStringLiteral("INSERT INTO %1 (%2, COD_ATR, %3) SELECT E.seq + 1, 1 + (E.seq * 50 "
                               "+ L.seq) % %4, 1 + L.seq % 3 FROM seq_1_to_%5 AS E, "
                               "seq_1_to_50 AS L")
                    .arg(k.lines, k.link, k.quantity, QString::number(Articles), count));
        }
        for (const char* table :
             {"DAT_ATR", "DAT_EPT", "EPT_DTA", "DAT_SPT", "SPT_DTA", "DAT_SEPT", "SEPT_DTA"})
            db.exec(QStringLiteral("ANALYZE TABLE %1").arg(QString::fromLatin1(table)));
        lines = total;
    }
};

// What the window does: its statement opened in a dataset, read to the end.
void BM_StockOnHandWindow(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.fill(int(state.range(0)));
    const long before = residentKb();
    long grown = 0;
    for (auto _ : state) {
        const stock::StockTable s = TfrmCon_EATR::StockOnHand(Until, 0);
        Dataset rows(f.db);
        rows.setPaging(InventoryQuery::RowsPerPage, 4);
        rows.openQuery(s.sql, {.params = s.params});
        double total = 0;
        for (rows.first(); !rows.eof(); rows.next())
            total += rows.value(QStringLiteral("EXT_ATR")).toDouble();
        benchmark::DoNotOptimize(total);
        grown = std::max(grown, residentKb() - before);
    }
    state.counters["rss_kb"] = double(grown);
    state.counters["lines"] = double(f.lines);
}

// The window's stock per article, read through its dataset.
std::map<int, double> windowStock(Connection& db) {
    const stock::StockTable s = TfrmCon_EATR::StockOnHand(Until, 0);
    Dataset rows(db);
    rows.setPaging(InventoryQuery::RowsPerPage, 4);
    rows.openQuery(s.sql, {.params = s.params});
    std::map<int, double> stock;
    for (rows.first(); !rows.eof(); rows.next())
        stock[rows.value(QStringLiteral("ID_ATR")).toInt()] =
            rows.value(QStringLiteral("EXT_ATR")).toDouble();
    return stock;
}

// The one SQL aggregate of the same stock, read straight off the server.
std::map<int, double> aggregateStock(Connection& db) {
    std::map<int, double> stock;
    Command q(db,
              QStringLiteral(
                  "SELECT A.ID_ATR, A.BLI_ATR + COALESCE(M.CNT, 0) FROM DAT_ATR AS A LEFT "
                  "JOIN (SELECT COD_ATR, SUM(CNT) AS CNT FROM (SELECT EPT_DTA.COD_ATR, "
                  "EPT_DTA.CNT2_ATR AS CNT FROM EPT_DTA INNER JOIN DAT_EPT ON ID_EPT = COD_EPT "
                  "WHERE FCH_EPT <= ? UNION ALL SELECT SPT_DTA.COD_ATR, -SPT_DTA.CNT_ATR FROM "
                  "SPT_DTA INNER JOIN DAT_SPT ON ID_SPT = COD_SPT WHERE FCH_SPT <= ? UNION ALL "
                  "SELECT SEPT_DTA.COD_ATR, -SEPT_DTA.CNT_ATR FROM SEPT_DTA INNER JOIN DAT_SEPT "
                  "ON ID_SEPT = COD_SEPT WHERE FCH_SEPT <= ?) AS L GROUP BY COD_ATR) AS M ON "
                  "M.COD_ATR = A.ID_ATR ORDER BY A.ID_ATR"));
    q.bindAll({Until, Until, Until}).exec();
    while (q.next())
        stock[q.value(0).toInt()] = q.value(1).toDouble();
    return stock;
}

void BM_StockOnHandAggregate(benchmark::State& state) {
    Fixture& f = Fixture::get();
    f.fill(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(aggregateStock(f.db));
    state.counters["lines"] = double(f.lines);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Both, alternated (which goes first alternates too), after checking that
// they give every article the same stock; ratio is the window's median time
// over the aggregate's.
void BM_StockOnHandVersusAggregate(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Fixture& f = Fixture::get();
    f.fill(int(state.range(0)));
    const std::map<int, double> window = windowStock(f.db), aggregate = aggregateStock(f.db);
    bool same = window.size() == aggregate.size();
    for (auto w = window.begin(), a = aggregate.begin(); same && w != window.end(); ++w, ++a)
        same = w->first == a->first && std::abs(w->second - a->second) < 0.00005;
    if (!same)
        return state.SkipWithError("the window and the aggregate give different stock");
    std::vector<double> windowTimes, aggregateTimes;
    bool aggregateFirst = false;
    const auto timed = [](std::vector<double>& times, auto&& read) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(read());
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    for (auto _ : state) {
        if (aggregateFirst)
            timed(aggregateTimes, [&] { return aggregateStock(f.db); });
        timed(windowTimes, [&] { return windowStock(f.db); });
        if (!aggregateFirst)
            timed(aggregateTimes, [&] { return aggregateStock(f.db); });
        aggregateFirst = !aggregateFirst;
        state.SetIterationTime(windowTimes.back() / 1000);
    }
    const double w = median(windowTimes), a = median(aggregateTimes);
    state.counters["program_ms"] = w;
    state.counters["baseline_ms"] = a;
    state.counters["ratio"] = a > 0 ? w / a : 0;
    state.counters["lines"] = double(f.lines);
    if (f.lines >= 1000000) {
        state.counters["goal_at_most"] = 1.5;
        state.SetLabel("stock query against the single aggregate");
    }
}

// One size after the other, so the lines are written once per size.
BENCHMARK(BM_StockOnHandWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockOnHandAggregate)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockOnHandVersusAggregate)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);
BENCHMARK(BM_StockOnHandWindow)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockOnHandAggregate)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StockOnHandVersusAggregate)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
