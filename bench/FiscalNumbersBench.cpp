// Fiscal numbers claimed by many sessions at once. Each claimer is a thread
// with its own connection, as each program has its own; every claim is what a
// numbered document's save does with its number: propose the lowest free
// number of the type, then claim it in a retried transaction (another session
// may have taken it by then, and the claim takes the next one).
//
//  BM_ClaimFiscalNumbers/claimers:N   N claimers, 400 claims each, from one
//      series of N × 400 numbers with its twin in the mirror database.
//
// items_per_second is claims per second, all claimers together. Counters:
// vs_1_claimer  against one claimer, in this run
// retries       transactions started over after a deadlock or lock timeout
//
// Run: <build>/bench/fiscal_numbers_bench (needs the test server; scripts/bench does it).

#include "services/fiscal/FiscalNumbers.h"
#include "data/Command.h"
#include "data/Transaction.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

using tallora::data::Connection;
using tallora::data::Transaction;
using tallora::testing::TestInstallation;

namespace {

constexpr int ClaimsEach = 400;
constexpr int Type = 1;
double oneClaimer = 0;

// A fresh series of `quantity` numbers of the type, with its twin.
void newSeries(int quantity) {
    auto& inst = TestInstallation::get();
    Connection& db = inst.connection();
    inst.clearTables({"DAT_NCF", "NCF_CTL"});
    db.exec(QStringLiteral("UPDATE DAT_PMT SET ANC_PMT = 1"));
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

void BM_ClaimFiscalNumbers(benchmark::State& state) {
    const int claimers = int(state.range(0));
    const quint64 retriesBefore = Transaction::retryCount();
    qint64 total = 0;
    double seconds = 0;
    for (auto _ : state) {
        newSeries(claimers * ClaimsEach);
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < claimers; ++c)
            threads.emplace_back([&, c] {
                try {
                    auto db = TestInstallation::get().connect();
                    ++ready;
                    while (!go)
                        std::this_thread::yield();
                    for (int i = 0; i < ClaimsEach; ++i) {
                        const int proposed = ProposeFiscalNumber(*db, Type).COD_NCCL;
                        Transaction::retrying(*db, [&] {
                            return ClaimFiscalNumber(*db, Type, proposed, c * 100000 + i + 1);
                        });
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
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        if (failed != 0) {
            state.SkipWithError("a claimer failed");
            return;
        }
        total += claimers * ClaimsEach;
    }
    state.SetItemsProcessed(total);
    const double rate = double(total) / std::max(1e-9, seconds);
    if (claimers == 1)
        oneClaimer = rate;
    if (oneClaimer > 0)
        state.counters["vs_1_claimer"] = rate / oneClaimer;
    state.counters["retries"] = double(Transaction::retryCount() - retriesBefore);
}
BENCHMARK(BM_ClaimFiscalNumbers)
    ->ArgName("claimers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
