// Fiscal numbers claimed by many sessions at once. Each claimer is a thread
// with its own connection, as each program has its own; every claim is what a
// numbered document's save does with its number: propose the lowest free
// number of the type, then claim it in a retried transaction (another session
// may have taken it by then, and the claim takes the next one).
//
//  BM_ClaimFiscalNumbers/claimers:N/books:B   N claimers, 400 claims each,
//      from one series of N × 400 numbers with its twin in the mirror
//      database; with two books, half the claimers work in the mirror book
//      (connected to the mirror database, the main one as theirs).
//
// After each run the numbers claimed are checked: all distinct, as many as
// the claims, and used in both databases; a claim that failed or a number
// given twice fails the benchmark (skipped with the error, and the program
// exits with 1).
//
// Each of the three runs of a case is paired with a run of one claimer (which
// goes first alternates), so both see the same load on a shared machine.
// items_per_second is claims per second, all claimers together. Counters:
// vs_1_claimer  the median rate against the median of the one-claimer runs
// retries       transactions started over after a deadlock or lock timeout
//
// Run: <build>/bench/fiscal_numbers_bench (needs the test server; scripts/bench does it).

#include "data/Command.h"
#include "data/DataSources.h"
#include "data/Transaction.h"
#include "services/fiscal/FiscalNumbers.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <set>
#include <thread>
#include <vector>

using tallora::data::Connection;
using tallora::data::Transaction;
using tallora::testing::TestInstallation;

namespace {

constexpr int ClaimsEach = 400;
constexpr int Type = 1;
bool failedRun = false;

// What the claimers claimed, as the main database's keys (a mirror-book
// claim by its twin): empty when all are distinct, as many as `claims`,
// and used in both databases; else what is wrong.
std::string checkClaims(const std::vector<std::vector<int>>& mainBook,
                        const std::vector<std::vector<int>>& mirrorBook, int claims) {
    auto& inst = TestInstallation::get();
    Connection& db = inst.connection();
    std::map<int, int> mainOf;
    tallora::data::Command twins(
        db, QStringLiteral("SELECT ID_NCCL, IDC_DOC FROM %1")
                .arg(Connection::qualified(inst.mirrorDatabase(), QStringLiteral("NCF_CTL"))));
    twins.exec();
    while (twins.next())
        mainOf[twins.value(0).toInt()] = twins.value(1).toInt();
    std::set<int> distinct;
    for (const auto& keys : mainBook)
        for (int key : keys)
            if (!distinct.insert(key).second)
                return "number " + std::to_string(key) + " given twice";
    for (const auto& keys : mirrorBook)
        for (int key : keys)
            if (!distinct.insert(mainOf[key]).second)
                return "number " + std::to_string(mainOf[key]) + " given twice";
    if (int(distinct.size()) != claims)
        return std::to_string(distinct.size()) + " numbers for " + std::to_string(claims) +
               " claims";
    const int used =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1")).toInt();
    const int usedTwins =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USD_NCF = 1")
                      .arg(Connection::qualified(inst.mirrorDatabase(), QStringLiteral("NCF_CTL"))))
            .toInt();
    if (used != claims || usedTwins != claims)
        return std::to_string(used) + " and " + std::to_string(usedTwins) + " numbers used for " +
               std::to_string(claims) + " claims";
    return {};
}

// A fresh series of `quantity` numbers of the type, with its twin.
void newSeries(int quantity) {
    auto& inst = TestInstallation::get();
    Connection& db = inst.connection();
    inst.clearTables({"DAT_NCF", "NCF_CTL"});
    db.exec(QStringLiteral("UPDATE DAT_PMT SET ANC_PMT = 1, CON_PMT = 1"));
    db.exec(QStringLiteral("UPDATE %1 SET ANC_PMT = 1, CON_PMT = 2")
                .arg(Connection::qualified(inst.mirrorDatabase(), QStringLiteral("DAT_PMT"))));
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO DAT_NCF (INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) "
                           "VALUES ('A010010010100000001', ?, ?, 0)"),
            {Type, quantity});
    const int id = db.scalar(QStringLiteral("SELECT MAX(ID_NCF) FROM DAT_NCF")).toInt();
    const QString twins = Connection::qualified(inst.mirrorDatabase(), QStringLiteral("DAT_NCF"));
    db.exec(QStringLiteral("INSERT INTO %1 (IDC_DOC, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) "
                           "VALUES (?, 'A010010010100000001', ?, ?, 0)")
                .arg(twins),
            {id, Type, quantity});
    db.exec(QStringLiteral("UPDATE DAT_NCF SET IDC_DOC = (SELECT MAX(ID_NCF) FROM %1) "
                           "WHERE ID_NCF = ?")
                .arg(twins),
            {id});
    WriteSeriesNumbers(db, id);
    tx.commit();
}

// One run of `claimers` claimers on a fresh series: claims per second, or
// what went wrong.
struct Run {
    double rate = 0;
    std::string error;
};

Run runClaimers(int claimers, bool twoBooks) {
    auto& inst = TestInstallation::get();
    const tallora::data::DataSource source =
        tallora::data::DataSources::load(inst.dataSourcesPath()).dataSource(inst.mainDatabase());
    newSeries(claimers * ClaimsEach);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> failed{0};
    // Claimer c works in the mirror book when c is odd and there are two.
    auto claimed = std::vector<std::vector<int>>(size_t(claimers));
    std::vector<std::thread> threads;
    for (int c = 0; c < claimers; ++c)
        threads.emplace_back([&, c] {
            try {
                auto db = twoBooks && c % 2 == 1
                              ? std::make_unique<Connection>(source, inst.mirrorDatabase(),
                                                             inst.mainDatabase())
                              : inst.connect();
                ++ready;
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < ClaimsEach; ++i) {
                    const int proposed = ProposeFiscalNumber(*db, Type).COD_NCCL;
                    claimed[size_t(c)].push_back(Transaction::retrying(*db, [&] {
                        return ClaimFiscalNumber(*db, Type, proposed, c * 100000 + i + 1);
                    }));
                }
            } catch (...) {
                ++failed;
            }
        });
    while (ready < claimers && failed == 0)
        std::this_thread::yield();
    QElapsedTimer clock;
    clock.start();
    go = true;
    for (std::thread& t : threads)
        t.join();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    if (failed != 0)
        return {0, std::to_string(failed.load()) + " claimers failed"};
    std::vector<std::vector<int>> mainBook, mirrorBook;
    for (int c = 0; c < claimers; ++c)
        (twoBooks && c % 2 == 1 ? mirrorBook : mainBook).push_back(claimed[size_t(c)]);
    const std::string wrong = checkClaims(mainBook, mirrorBook, claimers * ClaimsEach);
    if (!wrong.empty())
        return {0, wrong};
    return {double(claimers * ClaimsEach) / std::max(1e-9, elapsed), {}};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs of N claimers interleaved with runs of one (which goes first
// alternates), so both see the same load; the medians are compared.
void BM_ClaimFiscalNumbers(benchmark::State& state) {
    const int claimers = int(state.range(0));
    const bool twoBooks = state.range(1) == 2;
    const quint64 retriesBefore = Transaction::retryCount();
    std::vector<double> rates, oneRates;
    bool oneFirst = false;
    qint64 total = 0;
    const auto one = [&] {
        const Run r = runClaimers(1, false);
        if (r.error.empty())
            oneRates.push_back(r.rate);
        return r.error;
    };
    for (auto _ : state) {
        std::string error = oneFirst ? one() : std::string();
        const Run r = error.empty() ? runClaimers(claimers, twoBooks) : Run{};
        if (error.empty())
            error = r.error;
        if (error.empty() && !oneFirst)
            error = one();
        if (!error.empty()) {
            failedRun = true;
            state.SkipWithError(error.c_str());
            return;
        }
        rates.push_back(r.rate);
        state.SetIterationTime(double(claimers * ClaimsEach) / r.rate);
        total += claimers * ClaimsEach;
        oneFirst = !oneFirst;
    }
    state.SetItemsProcessed(total);
    const double rate = median(rates), oneRate = median(oneRates);
    state.counters["vs_1_claimer"] = oneRate > 0 ? rate / oneRate : 0;
    state.counters["retries"] = double(Transaction::retryCount() - retriesBefore);
    if (claimers == 8 && !twoBooks) {
        state.counters["program_per_s"] = rate;
        state.counters["baseline_per_s"] = oneRate;
        state.counters["ratio"] = oneRate > 0 ? rate / oneRate : 0;
        state.counters["goal_at_least"] = 1.0;
        state.SetLabel("8 claimers against one");
    }
}
BENCHMARK(BM_ClaimFiscalNumbers)
    ->ArgNames({"claimers", "books"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({2, 2})
    ->Args({8, 2})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (failedRun) {
        std::cerr << "A claim failed or a number was given twice\n";
        return 1;
    }
    return 0;
}
