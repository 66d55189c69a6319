# Ctrl+F, a word, the third result opened from the keyboard, deleted with the Delete key and
# taken back with Ctrl+Z: the appointment found is the one deleted, and it is saved again.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# Three appointments with the word, on three days, one without it between them, and a contact
# with it, whose hit comes after the appointments'.
mkdir -p "$E2E_DATA"
# UID, caption, day, start, end and a line of description, when there is one; with their UIDs
# the records export the same before the first save and after it.
appointment()
{
    printf '<DAYPLAN>\r\n<UID>%s</UID>\r\n<CAPTION>%s</CAPTION>\r\n<START_DATE>%s</START_DATE>\r\n<START_TIME>%s</START_TIME>\r\n<END_TIME>%s</END_TIME>\r\n' "$1" "$2" "$3" "$4" "$5"
    [ -z "${6:-}" ] || printf '<DESCRIPTION>\r\n%s\r\n</DESCRIPTION>\r\n' "$6"
    printf '</DAYPLAN>\r\n'
}
{
    printf '<ORGANIZER>\r\n'
    appointment 00000000-0000-4000-8000-000000000001 "Ferry" "3/2/2026" "9:00:00 AM" "10:00:00 AM" "to the harbour"
    appointment 00000000-0000-4000-8000-000000000002 "Dentist" "3/3/2026" "9:00:00 AM" "10:00:00 AM"
    appointment 00000000-0000-4000-8000-000000000003 "Harbour walk" "3/9/2026" "11:00:00 AM" "12:00:00 PM"
    appointment 00000000-0000-4000-8000-000000000004 "Boat repair" "3/16/2026" "2:00:00 PM" "3:00:00 PM" "at the Harbour office"
    printf '<CONTACT>\r\n<UID>00000000-0000-4000-8000-000000000005</UID>\r\n<FIRSTNAME>Harbour master</FIRSTNAME>\r\n</CONTACT>\r\n</ORGANIZER>\r\n'
} >"$E2E_DATA/Database.dat"

before=$(e2e_exported)

e2e_start
main=$(e2e_wait_window "Qov Organizer")
sleep 1
e2e_key "$main" ctrl+f
xdotool type --delay 30 "harbour"
sleep 1
e2e_shot found
# Down from the field is the first result; two more are the third.
e2e_key "$main" Down Down Down Return
sleep 1
e2e_shot opened
e2e_key "$main" Delete
e2e_wait_window "Warning!" >/dev/null
xdotool key --clearmodifiers Return
for i in $(seq 100); do
    xdotool search --onlyvisible --name "^Warning!\$" >/dev/null 2>&1 || break
    sleep 0.1
done
e2e_wait_for_saved "Boat repair" gone
e2e_shot deleted
deleted=$(e2e_exported)
for kept in Ferry Dentist "Harbour walk" "Harbour master"; do
    printf '%s\n' "$deleted" | grep -q "\"$kept\"" || e2e_fail "\"$kept\" went too: $deleted"
done

e2e_key "$main" ctrl+z
e2e_wait_for_saved "Boat repair" there
e2e_shot undone

e2e_close_window "Qov Organizer"
e2e_expect_exit 0
[ "$(e2e_exported)" = "$before" ] || e2e_fail "the data is not as it was: $(e2e_exported)"
agenda=$("$E2E_PROGRAM" --data-dir "$E2E_DATA" --agenda 2026-03-16) || e2e_fail "--agenda failed"
printf '%s\n' "$agenda" | grep -Eq $'^0?2:00 PM\tBoat repair$' || e2e_fail "\"Boat repair\" is not back in its row: $agenda"
echo "PASS"
