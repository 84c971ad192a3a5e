// The main of a benchmark that drives the driver as a host does: one session opened
// through the driver's entry table for every case, closed after the last.
#pragma once

#include "host_session.h"

#include <benchmark/benchmark.h>

#include <cstdio>

//! Opens the session (reporting NAME's failure when the driver or the open is missing), points
//! `host` at it for the cases, and runs them; the process status.
inline int runHostBenchmarks(const char* name, const kova_init_record* driver, HostSession*& host, int argc,
                             char** argv) {
    static HostSession session(driver);
    if (!driver || !session.Open()) {
        std::fprintf(stderr, "%s: the driver did not open\n", name);
        return 1;
    }
    host = &session;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session.Close();
    return 0;
}
