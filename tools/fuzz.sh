#!/usr/bin/env bash
# The fuzzing configuration: builds the libFuzzer targets with clang (fuzz/) and runs
# each for RUNS executions (default 1,000,000) from the seed corpus. Not part of the
# test suite or CI. A crash leaves its input as crash-* in the current folder.
#   tools/fuzz.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh fuzz
runs="${1:-1000000}"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"
# The reader's traces of skipped lines go to standard output: closed while fuzzing.
build-fuzz/catalogue_fuzzer -runs="$runs" -close_fd_mask=1 -max_len=4096 -print_final_stats=1 "$corpus"
