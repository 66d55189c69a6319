# End-to-end helpers: source this file from a test script that runs under xvfb-run
# (ctest starts it as `xvfb-run -a bash <script> <path of qov-organizer>`).
#
#   e2e_init PROGRAM         temporary HOME, XDG folders and data folder ($E2E_DATA); starts openbox;
#                            cleans everything up at exit. Call once, first.
#   e2e_start [ARGS...]      starts the organizer with --data-dir "$E2E_DATA" and ARGS; sets $E2E_PID.
#   e2e_wait_window TITLE [SECONDS]
#                            waits for a visible window whose title is exactly TITLE; prints its id.
#   e2e_close_window TITLE   asks the window manager to close the window titled exactly TITLE
#                            (as the title bar's close box does).
#   e2e_wait_exit [SECONDS]  waits for the organizer to end; sets $E2E_STATUS (124 when it did not).
#   e2e_expect_exit STATUS [SECONDS]
#                            e2e_wait_exit and fail unless the status is STATUS.
#   e2e_key WINDOW KEYS...   activates the window and types keys (xdotool names, "ctrl+s") into it.
#   e2e_fail MESSAGE         reports and ends the test with status 1.
#   e2e_shot NAME            when E2E_SHOTS names a folder, keeps the screen there as NAME.png.
#   e2e_own_session_bus "$@" runs the script again under a session bus of its own
#                            (dbus-run-session); call first, with the script's arguments.
#
# Timeouts are generous because the tests also run under the sanitizers.

set -euo pipefail

e2e_fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

e2e_shot()
{
    [ -n "${E2E_SHOTS:-}" ] || return 0
    mkdir -p "$E2E_SHOTS"
    import -window root "$E2E_SHOTS/$1.png" || e2e_fail "no screenshot $1"
}

e2e_own_session_bus()
{
    if [ -z "${E2E_OWN_BUS:-}" ]; then
        E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
    fi
}

e2e_cleanup()
{
    if [ -n "${E2E_PID:-}" ] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill -KILL "$E2E_PID" 2>/dev/null || true
    fi
    if [ -n "${E2E_WM_PID:-}" ]; then
        kill "$E2E_WM_PID" 2>/dev/null || true
    fi
    [ -n "${E2E_ROOT:-}" ] && rm -rf "$E2E_ROOT"
}

e2e_init()
{
    E2E_PROGRAM=$1
    [ -x "$E2E_PROGRAM" ] || e2e_fail "no program at $E2E_PROGRAM"
    [ -n "${DISPLAY:-}" ] || e2e_fail "no DISPLAY: run under xvfb-run"
    E2E_ROOT=$(mktemp -d)
    trap e2e_cleanup EXIT
    export HOME="$E2E_ROOT/home" XDG_CONFIG_HOME="$E2E_ROOT/config" XDG_DATA_HOME="$E2E_ROOT/share"
    export XDG_RUNTIME_DIR="$E2E_ROOT/runtime" TZ=UTC LC_ALL=C QT_QPA_PLATFORM=xcb
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    E2E_DATA="$E2E_ROOT/data"
    openbox >/dev/null 2>&1 &
    E2E_WM_PID=$!
    local i
    for i in $(seq 100); do
        wmctrl -m >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    e2e_fail "the window manager did not start"
}

e2e_start()
{
    "$E2E_PROGRAM" --data-dir "$E2E_DATA" "$@" &
    E2E_PID=$!
}

e2e_wait_window()
{
    local title=$1 seconds=${2:-30} id i
    for i in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended before showing \"$title\""
        sleep 0.1
    done
    e2e_fail "no window titled \"$title\" within $seconds s"
}

e2e_close_window()
{
    wmctrl -F -c "$1" || e2e_fail "the window manager found no window \"$1\""
}

e2e_wait_exit()
{
    local seconds=${1:-15} i
    for i in $(seq $((seconds * 10))); do
        if ! kill -0 "$E2E_PID" 2>/dev/null; then
            E2E_STATUS=0
            wait "$E2E_PID" || E2E_STATUS=$?
            E2E_PID=
            return 0
        fi
        sleep 0.1
    done
    E2E_STATUS=124
}

e2e_expect_exit()
{
    e2e_wait_exit "${2:-15}"
    [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1"
}

e2e_key()
{
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers "$@"
}

# The data folder as --export-json prints it.
e2e_exported()
{
    "$E2E_PROGRAM" --data-dir "$E2E_DATA" --export-json || e2e_fail "the export failed"
}

# Waits until the saved files hold (there) or no longer hold (gone) the appointment with that
# caption: the window saves each change at once, off its own thread.
e2e_wait_for_saved()
{
    local caption=$1 want=$2 i
    for i in $(seq 100); do
        if e2e_exported | grep -q "\"Caption\": *\"$caption\""; then
            [ "$want" = there ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        sleep 0.1
    done
    e2e_fail "the saved \"$caption\" is not $want: $(e2e_exported)"
}
