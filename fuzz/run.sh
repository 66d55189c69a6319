#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time (seconds, default 20),
# starting from its seed folder fuzz/seeds/<target> when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${QOV_FUZZ_SECONDS:-20}}
build=${QOV_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_FUZZ=ON \
    -DQOV_TESTS=OFF -DQOV_BENCH=OFF >/dev/null
targets=$(sed -n 's/^qov_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
cmake --build "$build" -j2 --target $targets
# Leaks count as faults here, whatever the test command sets.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
for target in $targets; do
    work=$(mktemp -d)
    seeds=()
    [ -d "fuzz/seeds/$target" ] && seeds=("fuzz/seeds/$target")
    echo "== $target for ${seconds}s"
    # Inputs up to 1 MiB: a photo of a few hundred pixels a side or a long rich-text note.
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 -timeout=10 \
        -detect_leaks=1 -print_final_stats=1 "$work" "${seeds[@]}"
    rm -rf "$work"
done
