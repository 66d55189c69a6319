# A lock left behind never keeps the user out, and a data folder where no lock can be made opens
# read-only, says why, and is left as it was, at the close too.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
err="$E2E_ROOT/stderr"
listing()
{
    (cd "$1" && find . -printf '%p %y %s %T@\n' | sort)
}

# An empty lock, as a power cut leaves it: taken over, and the window comes up as ever.
mkdir -m 700 "$E2E_DATA"
: >"$E2E_DATA/organizer.lock"
e2e_start 2>"$err"
e2e_wait_window "Qov Organizer" >/dev/null
! grep -q "already running" "$err" || e2e_fail "an empty lock was taken for a running window: $(cat "$err")"
sleep 1 # the stored layout is read once the data is in; a close before then leaves it alone
e2e_close_window "Qov Organizer"
e2e_expect_exit 0
[ -f "$E2E_DATA/organizer.dat" ] || e2e_fail "the window taking over an empty lock did not save at its close"
[ ! -e "$E2E_DATA/organizer.lock" ] || e2e_fail "the closed window left its lock"

# A folder with files in the lock's place: told as such, and nothing written.
mkdir "$E2E_DATA/organizer.lock"
echo kept >"$E2E_DATA/organizer.lock/kept"
before=$(listing "$E2E_DATA")
e2e_start 2>"$err"
box=$(e2e_wait_window "Qov Organizer")
grep -q "organizer.lock\" is a folder with files in it, not a lock file" "$err" ||
    e2e_fail "the folder in the lock's place was not reported: $(cat "$err")"
e2e_key "$box" Return
e2e_wait_window "Qov Organizer \(read-only\)" >/dev/null
e2e_close_window "Qov Organizer (read-only)"
e2e_expect_exit 0
[ "$(listing "$E2E_DATA")" = "$before" ] || e2e_fail "the read-only window wrote to its folder"
rm -r "$E2E_DATA/organizer.lock"

# A read-only data folder holding a set. Root writes into any folder, so there the program runs
# as an ordinary user, on the display through a copy of its key.
run_as=()
readonly="$E2E_ROOT/read-only"
cp -a "$E2E_DATA" "$readonly"
if [ "$(id -u)" = 0 ]; then
    user=65534
    chmod 755 "$E2E_ROOT"
    chown -R "$user:$user" "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$readonly"
    if [ -n "${XAUTHORITY:-}" ]; then
        install -m 644 "$XAUTHORITY" "$E2E_ROOT/xauthority"
        export XAUTHORITY="$E2E_ROOT/xauthority"
    fi
    run_as=(setpriv --reuid="$user" --regid="$user" --clear-groups)
fi
chmod 555 "$readonly"
before=$(listing "$readonly")
"${run_as[@]}" "$E2E_PROGRAM" --data-dir "$readonly" 2>"$err" &
E2E_PID=$!
box=$(e2e_wait_window "Qov Organizer")
grep -q "can't lock the data folder \"$readonly\": \"$readonly/organizer.lock\" could not be made: Permission denied" \
    "$err" || e2e_fail "the read-only folder was not reported: $(cat "$err")"
e2e_key "$box" Return
e2e_wait_window "Qov Organizer \(read-only\)" >/dev/null
e2e_close_window "Qov Organizer (read-only)"
# A closing step that tried to write would stop on its error box here.
e2e_expect_exit 0
[ "$(listing "$readonly")" = "$before" ] || e2e_fail "the read-only window wrote to its folder"
chmod 755 "$readonly"
echo "PASS"
