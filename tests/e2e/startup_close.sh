# The program shows its window, and ends in order (status 0) on the window manager's close,
# on SIGTERM, SIGINT and SIGHUP, writing its toolbar layout each time.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_start
e2e_wait_window "Qov Organizer" >/dev/null
# The stored layout is read once the data is in; a close before then leaves the file alone.
sleep 1
e2e_close_window "Qov Organizer"
e2e_expect_exit 0
[ -f "$E2E_DATA/organizer.dat" ] || e2e_fail "closing did not write organizer.dat"

for signal in TERM INT HUP; do
    rm -f "$E2E_DATA/organizer.dat"
    e2e_start
    e2e_wait_window "Qov Organizer" >/dev/null
    sleep 1
    kill -"$signal" "$E2E_PID"
    e2e_expect_exit 0
    [ -f "$E2E_DATA/organizer.dat" ] || e2e_fail "SIG$signal did not run the closing steps"
done

# Alt+F4 is the exit command's key as well as the window manager's.
e2e_start
window=$(e2e_wait_window "Qov Organizer")
e2e_key "$window" alt+F4
e2e_expect_exit 0
echo "PASS"
