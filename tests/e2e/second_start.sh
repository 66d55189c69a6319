# One window per data folder: a second start on the folder brings the open window forward over
# the session bus and ends with status 1, showing nothing of its own; without a bus to reach the
# window it says so in a message box.
. "$(dirname "$0")/lib.sh"
e2e_own_session_bus "$@"
e2e_init "$1"

map_state()
{
    xwininfo -id "$1" | sed -n 's/^ *Map State: *//p'
}

wait_map_state()
{
    local window=$1 state=$2 i
    for i in $(seq 100); do
        [ "$(map_state "$window")" = "$state" ] && return 0
        sleep 0.1
    done
    e2e_fail "window $window is $(map_state "$window"), expected $state"
}

# The window's name on the bus, once it holds the folder.
bus_names()
{
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListNames | grep -o 'org\.qov\.Organizer\.f[0-9a-f]*' || true
}

e2e_start
first=$(e2e_wait_window "Qov Organizer")
for i in $(seq 100); do
    [ -n "$(bus_names)" ] && break
    sleep 0.1
done
[ "$(bus_names | wc -l)" = 1 ] || e2e_fail "the window took no name on the session bus: $(bus_names)"

xdotool windowminimize --sync "$first"
wait_map_state "$first" IsUnMapped

status=0
timeout 60 "$E2E_PROGRAM" --data-dir "$E2E_DATA" 2>"$E2E_ROOT/second.err" || status=$?
[ "$status" = 1 ] || e2e_fail "the second start ended with status $status, expected 1"
grep -q "already running with the data folder" "$E2E_ROOT/second.err" ||
    e2e_fail "the second start did not say why: $(cat "$E2E_ROOT/second.err")"
grep -q "The open window has been brought forward." "$E2E_ROOT/second.err" ||
    e2e_fail "the second start did not reach the window: $(cat "$E2E_ROOT/second.err")"
wait_map_state "$first" IsViewable
for i in $(seq 50); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$first" ] && break
    sleep 0.1
done
[ "$(xdotool getactivewindow 2>/dev/null || true)" = "$first" ] || e2e_fail "the first window is not the active one"
[ "$(xdotool search --onlyvisible --name '^Qov Organizer$' | wc -l)" = 1 ] || e2e_fail "more than one window shows"

# No bus to reach the window by: the message box is the answer, and the start still ends with 1.
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$E2E_PROGRAM" --data-dir "$E2E_DATA" 2>/dev/null &
unreachable=$!
box=
for i in $(seq 300); do
    box=$(xdotool search --all --onlyvisible --pid "$unreachable" --name '^Qov Organizer$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    kill -0 "$unreachable" 2>/dev/null || break
    sleep 0.1
done
[ -n "$box" ] || e2e_fail "no message box when the window could not be reached"
e2e_key "$box" Return
status=0
wait "$unreachable" || status=$?
[ "$status" = 1 ] || e2e_fail "the unreachable case ended with status $status, expected 1"

e2e_close_window "Qov Organizer"
e2e_expect_exit 0
echo "PASS"
