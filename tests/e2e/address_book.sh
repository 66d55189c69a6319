# A contact added through the window is saved when the window closes and shows in the JSON export.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_start
main=$(e2e_wait_window "Qov Organizer")
e2e_key "$main" alt+a
sleep 0.5
xdotool key --clearmodifiers a
editor=$(e2e_wait_window "Edit address")
xdotool windowactivate --sync "$editor" >/dev/null 2>&1 || true
# The window opens with the first name in focus.
xdotool type --delay 30 "Zoe"
xdotool key --clearmodifiers Tab
xdotool type --delay 30 "Walker"
xdotool key --clearmodifiers Return
for i in $(seq 100); do
    xdotool search --onlyvisible --name "^Edit address\$" >/dev/null 2>&1 || break
    sleep 0.1
done
e2e_close_window "Qov Organizer"
e2e_expect_exit 0

exported=$("$E2E_PROGRAM" --data-dir "$E2E_DATA" --export-json) || e2e_fail "the export failed: $exported"
echo "$exported" | grep -q '"FirstName": *"Zoe"' || e2e_fail "no contact Zoe in: $exported"
echo "$exported" | grep -q '"LastName": *"Walker"' || e2e_fail "no last name Walker in: $exported"
echo "PASS"
