// Money arithmetic: Decimal::add of two amounts must cost at most 10 ns.
// The figure is the processor time per call over a table of amounts (calls
// independent of each other); a running sum, where each call waits for the
// one before, and a plain double addition are shown beside it.
#include "bench_ledger.h"

#include "utils/memory/heap_pages.h"
#include "utils/money/Decimal.h"

#include <QCoreApplication>
#include <array>
#include <cstdio>

namespace {

constexpr size_t kAmounts = 4096;

const std::array<double, kAmounts>& amounts(int salt) {
    static const auto make = [](int s) {
        std::array<double, kAmounts> out{};
        for (size_t i = 0; i < kAmounts; ++i) out[i] = double((i * 37 + size_t(s) * 11) % 200000) / 100.0;
        return out;
    };
    static const std::array<double, kAmounts> a = make(1);
    static const std::array<double, kAmounts> b = make(7);
    return salt == 0 ? a : b;
}

void BM_DecimalAdd(benchmark::State& state) {
    const auto& a = amounts(0);
    const auto& b = amounts(1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::add(a[i], b[i]));
        i = (i + 1) % kAmounts;
    }
}

void BM_DecimalRunningSum(benchmark::State& state) {
    const auto& a = amounts(0);
    double sum = 0;
    size_t i = 0;
    for (auto _ : state) {
        sum = Decimal::add(sum, a[i]);
        i = (i + 1) % kAmounts;
        if (i == 0) sum = 0;
    }
    benchmark::DoNotOptimize(sum);
}

void BM_DoubleAdd(benchmark::State& state) {
    const auto& a = amounts(0);
    const auto& b = amounts(1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a[i] + b[i]);
        i = (i + 1) % kAmounts;
    }
}

BENCHMARK(BM_DecimalAdd);
BENCHMARK(BM_DecimalRunningSum);
BENCHMARK(BM_DoubleAdd);

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    QCoreApplication app(argc, argv);
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    const double add = collector.cpu("BM_DecimalAdd");
    const double goal = 10.0 * bench_ledger::goalScale();
    const bool ok = add > 0 && add <= goal;
    std::printf("Decimal::add: %.2f ns (goal <= %.2f ns) %s | running sum %.2f ns | double addition %.2f ns\n", add,
                goal, ok ? "OK" : "MISSED", collector.cpu("BM_DecimalRunningSum"), collector.cpu("BM_DoubleAdd"));
    std::printf("GATE|Decimal::add of two amounts (processor time, median)|%.3f|%.3f|ns|%.2f|-|1.00|%s\n", add, goal,
                add / goal, ok ? "OK" : "MISSED");
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
