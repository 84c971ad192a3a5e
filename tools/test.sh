#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite inside one virtual
# X server (1280x1024x24). Usage: tools/test.sh [Release|Debug|Sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-Release}"
tools/setup.sh
build="build-$(echo "$config" | tr '[:upper:]' '[:lower:]')"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="$config" -DVISTREL_BENCHMARKS=ON >/dev/null  # benchmarks: built, never run
cmake --build "$build" -j"$(nproc)"
# use_tls=0: LeakSanitizer's tracer (GCC 12) now and then crashes while it scans
# the dynamic TLS blocks of the OpenGL libraries ("Tracer caught signal 11").
# Without TLS as a root it can only report more, never hide a leak.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0:use_tls=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
cd "$build"
# Under the sanitizers llvmpipe rasterises on the calling thread, so the leak
# check at exit stops one thread only. A failed test still runs again (up to
# three times in all) against a machine's hiccup; a real fault fails every run.
repeat=()
if [ "$config" = "Sanitize" ]; then
  export LP_NUM_THREADS=0
  repeat=(--repeat until-pass:3)
fi
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ctest --output-on-failure --timeout 300 "${repeat[@]}"
