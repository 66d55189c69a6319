# A double click on a free planner row opens the appointment window; the caption typed there
# and confirmed with OK is saved, and the day plan printed by --agenda shows it in its row.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_start
window=$(e2e_wait_window "Qov Organizer")
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# The grid fills the upper right of the page, right of the 200 pixel clock panel.
xdotool mousemove --window "$window" $((200 + (WIDTH - 200) / 2)) $((HEIGHT / 3)) click --repeat 2 --delay 80 1
editor=$(e2e_wait_window "Edit Appointment")
xdotool type --delay 30 "Dentist visit"
e2e_key "$editor" Return
sleep 1
e2e_close_window "Qov Organizer"
e2e_expect_exit 0

agenda=$("$E2E_PROGRAM" --data-dir "$E2E_DATA" --agenda) || e2e_fail "--agenda failed"
[ "$(printf '%s\n' "$agenda" | wc -l)" -eq 38 ] || e2e_fail "--agenda did not print 38 rows: $agenda"
printf '%s\n' "$agenda" | grep -Eq $'^[0-9]{1,2}:[0-9]{2} (AM|PM)\tDentist visit$' ||
    e2e_fail "the new appointment is not in its row: $agenda"
echo "PASS"
