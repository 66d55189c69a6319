#!/usr/bin/env bash
# Builds a release build and starts the organizer; arguments pass through (--data-dir DIR ...).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOV_TESTS=OFF -DQOV_BENCH=OFF
cmake --build build-release --target qov-organizer
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    case " $* " in
    *" --help "* | *" --version "* | *" --export-json "* | *" --agenda"* | *" --uncompleted "*) ;;
    *)
        echo "No display found (DISPLAY is not set): the organizer needs a graphical desktop." >&2
        echo "To start it under a virtual display:  xvfb-run -a ./build-release/app/qov-organizer $*" >&2
        exit 1
        ;;
    esac
fi
exec ./build-release/app/qov-organizer "$@"
