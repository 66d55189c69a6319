#!/usr/bin/env bash
# Builds the tests that share records or objects between threads (the save thread, the network
# walk) with ThreadSanitizer and runs them. Usage: tests/tsan.sh [BUILD_DIR]
# Run by hand for now: model_tests still has reports around the saver's thread to sort out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${QOV_TSAN_BUILD:-build-tsan}}
tests=(model_tests planner_tests addressbook_tests notes_tests stickers_tests app_tests)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOV_TSAN=ON -DQOV_BENCH=OFF >/dev/null
cmake --build "$build" --target "${tests[@]}"
# Qt's own libraries are not built with the sanitizer; the suppressions name only them.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
cd "$build"
ctest --output-on-failure -R "^($(IFS='|'; echo "${tests[*]}"))\$"
