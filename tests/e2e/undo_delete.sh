# An appointment deleted with the Delete key and taken back with Ctrl+Z is in the saved files
# again, and a later start reads it.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# Today's appointment before the first row's hour stands in the first row.
mkdir -p "$E2E_DATA"
printf '<ORGANIZER>\r\n<DAYPLAN>\r\n<CAPTION>Dentist visit</CAPTION>\r\n<START_DATE>%s</START_DATE>\r\n<START_TIME>12:30:00 AM</START_TIME>\r\n<END_TIME>1:00:00 AM</END_TIME>\r\n</DAYPLAN>\r\n</ORGANIZER>\r\n' \
    "$(date +%-m/%-d/%Y)" >"$E2E_DATA/Database.dat"

e2e_start
main=$(e2e_wait_window "Qov Organizer")
sleep 1
# The grid has the keys after the start.
e2e_key "$main" ctrl+Home Delete
e2e_wait_window "Warning!" >/dev/null
xdotool key --clearmodifiers Return
for i in $(seq 100); do
    xdotool search --onlyvisible --name "^Warning!\$" >/dev/null 2>&1 || break
    sleep 0.1
done
e2e_wait_for_saved "Dentist visit" gone

e2e_key "$main" ctrl+z
e2e_wait_for_saved "Dentist visit" there

e2e_close_window "Qov Organizer"
e2e_expect_exit 0
agenda=$("$E2E_PROGRAM" --data-dir "$E2E_DATA" --agenda) || e2e_fail "--agenda failed"
printf '%s\n' "$agenda" | head -1 | grep -q $'\t.*Dentist visit$' || e2e_fail "the appointment is not back in its row: $agenda"
echo "PASS"
