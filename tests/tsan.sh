#!/usr/bin/env bash
# Builds the tests that share records or objects between threads (the save thread, the network
# walk, the search index, the DAV client on a worker, a sync run) with ThreadSanitizer and runs them.
# Usage: tests/tsan.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${QOV_TSAN_BUILD:-build-tsan}}
tests=(model_tests planner_tests addressbook_tests notes_tests stickers_tests search_tests app_tests dav_tests sync_tests
       syncaccount_tests)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOV_TSAN=ON -DQOV_BENCH=OFF >/dev/null
cmake --build "$build" --target "${tests[@]}"
# The programs under test start others (second starts, ordinary-user runs), which the tool allows
# once told. The crash test forks and kills save loops by the hundred, after which the tool loses
# track of the saver's threads; it runs in the other builds.
export TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
export GTEST_FILTER=-DatabaseFileSetTest.SavingKilledAtRandomMomentsAlwaysLeavesACompleteSet
cd "$build"
ctest --output-on-failure -R "^($(IFS='|'; echo "${tests[*]}"))\$"
