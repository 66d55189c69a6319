# Appointments and contacts exported from one data folder and imported through File > Import...
# into an empty one give the same database.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

source="$E2E_ROOT/source"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1@example.com\r\nSUMMARY:Review\r\nDESCRIPTION:Room 4\\nBring notes\r\nDTSTART:20261214T090000\r\nDTEND:20261214T100000\r\nSTATUS:COMPLETED\r\nCOLOR:teal\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:2@example.com\r\nSUMMARY:Holiday\r\nDTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261226\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$E2E_ROOT/in.ics"
"$E2E_PROGRAM" --data-dir "$source" --import "$E2E_ROOT/in.ics" "$(dirname "$0")/../exchange/fixtures/full.vcf" >/dev/null ||
    e2e_fail "--import failed"
"$E2E_PROGRAM" --data-dir "$source" --export-json >"$E2E_ROOT/original.json"
"$E2E_PROGRAM" --data-dir "$source" --export-ics "$E2E_ROOT/out.ics" --export-vcf "$E2E_ROOT/out.vcf" ||
    e2e_fail "--export-ics/--export-vcf failed"

e2e_start
window=$(e2e_wait_window "Qov Organizer")
sleep 1
for file in "$E2E_ROOT/out.ics" "$E2E_ROOT/out.vcf"; do
    e2e_key "$window" alt+f
    sleep 0.5
    xdotool key Return # the menu's first command
    dialog=$(e2e_wait_window "Import")
    sleep 0.5
    xdotool type --delay 10 "$file"
    e2e_key "$dialog" Return
    sleep 1.5
    xdotool key Return # the summary's OK
    sleep 0.5
done
e2e_close_window "Qov Organizer"
e2e_expect_exit 0

"$E2E_PROGRAM" --data-dir "$E2E_DATA" --export-json >"$E2E_ROOT/imported.json"
diff -u "$E2E_ROOT/original.json" "$E2E_ROOT/imported.json" || e2e_fail "the imported database differs"
echo "PASS"
