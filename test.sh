#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
build=${QOV_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOV_SANITIZE=ON
cmake --build "$build"
# Leaks are faults; the suppressions name only what outside libraries keep for good.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The tests around the threads, once more under ThreadSanitizer.
tests/tsan.sh
# Every fuzz target for a bounded time (QOV_FUZZ_SECONDS each), before the tests so that
# the test summary closes the output.
fuzz/run.sh
cd "$build"
ctest --output-on-failure
