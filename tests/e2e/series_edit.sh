# A weekly series made in the appointment window, seen on three weeks of the planner, one
# occurrence edited on its own ("This Occurrence"): after a close and a second start the series
# is still there on its days and the one day holds the edited appointment.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

day()
{
    date -d "+$1 days" +%F
}
# The agenda row of 9:00 AM on a day.
at_nine()
{
    local agenda
    agenda=$("$E2E_PROGRAM" --data-dir "$E2E_DATA" --agenda "$1") || e2e_fail "--agenda $1 failed"
    printf '%s\n' "$agenda" | grep -E '^0?9:00 AM' || e2e_fail "no 9:00 AM row on $1: $agenda"
}
wait_gone()
{
    local i
    for i in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    e2e_fail "\"$1\" stayed open"
}
# From the planner grid, Tab reaches the calendar's days after the page's other controls.
to_calendar()
{
    e2e_key "$main" Tab Tab Tab Tab
}

e2e_start
main=$(e2e_wait_window "Qov Organizer")
sleep 1
# Today at 9:00 AM, the ninth row, weekly from today on.
e2e_key "$main" ctrl+Home Down Down Down Down Down Down Down Down Return
editor=$(e2e_wait_window "Edit Appointment")
xdotool type --delay 30 "Team meeting"
e2e_key "$editor" alt+r Down Down Down Return
wait_gone "Edit Appointment"
sleep 0.5
e2e_shot week1
to_calendar
e2e_key "$main" Down
sleep 0.5
e2e_shot week2
e2e_key "$main" Down
sleep 0.5
e2e_shot week3

# The second week's occurrence, from the grid.
e2e_key "$main" Up shift+Tab shift+Tab shift+Tab shift+Tab
e2e_key "$main" ctrl+Home Down Down Down Down Down Down Down Down Return
question=$(e2e_wait_window "Repeating Appointment")
e2e_key "$question" alt+o
editor=$(e2e_wait_window "Edit Appointment")
e2e_key "$editor" ctrl+a
xdotool type --delay 30 "Team review"
e2e_key "$editor" Return
wait_gone "Edit Appointment"
sleep 0.5
e2e_shot edited
e2e_close_window "Qov Organizer"
e2e_expect_exit 0

e2e_start
main=$(e2e_wait_window "Qov Organizer")
sleep 1
e2e_shot again
e2e_close_window "Qov Organizer"
e2e_expect_exit 0

for check in "0 Team meeting" "7 Team review" "14 Team meeting" "21 Team meeting"; do
    offset=${check%% *}
    want=${check#* }
    row=$(at_nine "$(day "$offset")")
    [ "$row" = "$(printf '%s\t%s' "${row%%$'\t'*}" "$want")" ] ||
        e2e_fail "on $(day "$offset") the 9:00 AM row is \"$row\", not \"$want\""
done
# One series with the edited day left out of it, and that day's appointment on its own.
"$E2E_PROGRAM" --data-dir "$E2E_DATA" --export-json | python3 -c '
import json, sys
plans = sorted(json.load(sys.stdin)["appointments"], key=lambda p: p["Caption"])
assert [p["Caption"] for p in plans] == ["Team meeting", "Team review"], plans
series, single = plans
assert series["RRule"].startswith("FREQ=WEEKLY"), series
assert series["ExDates"] == [sys.argv[1]], series
assert not single.get("RRule"), single
' "$(day 7)" || e2e_fail "the saved series is not as edited"
echo "PASS"
