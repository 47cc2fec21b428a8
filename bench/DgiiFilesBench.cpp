// The bytes of a DGII 606 and 607 file for a busy month or year: every
// field padded, checked and formatted with its exact cents.

#include "accounting/tax/DgiiFiles.h"

#include <benchmark/benchmark.h>

using namespace tallora::accounting;

using tallora::data::Money;

namespace {

// Builds purchase and sales registers in memory and times turning them into file bytes, with no
// database involved. Each field is a constant or follows from the line's index, so every run
// formats the same data. The register is built once before the timed loop and only read inside it.
Dgii606Register purchases(int lines) {
    Dgii606Register reg{1, QStringLiteral("201203"), Money(), {}};
    for (int i = 0; i < lines; ++i) {
        const Money amount = Money::fromCents(100000 + i * 37);
        reg.lines.push_back({QStringLiteral("101000011"), 1, 1 + i % 11,
                             QStringLiteral("A0100100101%1").arg(i, 8, 10, QChar(u'0')), QString(),
                             1 + i % 28, i % 3 ? 0 : 28, amount.multipliedBy(0.18), Money(),
                             amount});
        // Keeps the register's total equal to the sum of its lines' amounts.
        reg.TMFC_RBS += amount;
    }
    return reg;
}

Dgii607Register sales(int lines) {
    Dgii607Register reg{1, QStringLiteral("2012"), Money(), {}};
    for (int i = 0; i < lines; ++i) {
        const Money amount = Money::fromCents(50000 + i * 41);
        reg.lines.push_back({QStringLiteral("00100000011"), 2,
                             QStringLiteral("A0100100101%1").arg(i, 8, 10, QChar(u'0')), QString(),
                             QDate(2012, 1 + i % 12, 1 + i % 28), amount.multipliedBy(0.18),
                             amount});
        reg.TMFC_RBS += amount;
    }
    return reg;
}

void Bytes606(benchmark::State& state) {
    const Dgii606Register reg = purchases(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Dgii606Bytes(QStringLiteral("101123456"), reg));
    // Counts register lines, so the rates of the two sizes can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Bytes606)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void Bytes607(benchmark::State& state) {
    const Dgii607Register reg = sales(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Dgii607Bytes(QStringLiteral("101123456"), reg));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Bytes607)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
