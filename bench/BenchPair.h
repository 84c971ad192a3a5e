// Times a driver path and its raw-OpenGL twin in the same run and reports both
// and their ratio (twin time / driver time: 1 is raw speed, above 1 faster).
#pragma once

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>

struct BenchTimes {
    double driver = 0, twin = 0;
};

template <typename Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

//! Runs both sides, in the order given and then flipped at each call: neither side
//! always inherits the heap and caches the other left behind.
template <typename Driver, typename Twin>
void runAlternating(bool& driverFirst, Driver driver, Twin twin) {
    if (driverFirst) {
        driver();
        twin();
    } else {
        twin();
        driver();
    }
    driverFirst = !driverFirst;
}

//! Reports the driver's time as the iteration time, the twin's beside it, and
//! their ratio; items are what one iteration processes (triangles, segments...).
inline void reportPair(benchmark::State& state, const BenchTimes& sum, double itemsPerIteration, const char* what) {
    const double n = static_cast<double>(state.iterations());
    state.counters["driver_ms"] = 1e3 * sum.driver / n;
    state.counters["twin_ms"] = 1e3 * sum.twin / n;
    state.counters["twin/driver"] = sum.driver > 0 ? sum.twin / sum.driver : 0;
    state.counters[what] = benchmark::Counter(itemsPerIteration * n / sum.driver);
}
