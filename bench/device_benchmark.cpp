// A warm device open (entry slot 18) with its sixteen fonts, and the close
// (entry slot 11), through the entry table: the process has opened the device once before.
#include "pelk.h"

#include <benchmark/benchmark.h>

#include <chrono>

extern "C" const kova_init_record* kova_dso_init();

namespace {

void callSlot(int slot) {
    kova_dso_init()->entries[slot](nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
void ddzOpenDevice() { callSlot(18); }
void ddzCloseDevice() { callSlot(11); }

void BM_WarmDeviceOpen(benchmark::State& state) {
    ddzOpenDevice();  // the first, cold open is not timed
    ddzCloseDevice();
    double closeSeconds = 0;
    for (auto _ : state) {
        ddzOpenDevice();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        ddzCloseDevice();
        closeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["close_ms"] = 1e3 * closeSeconds / static_cast<double>(state.iterations());
}

BENCHMARK(BM_WarmDeviceOpen)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
