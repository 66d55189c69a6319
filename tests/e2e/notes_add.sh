# A category added through its input dialog and a note written in the editor with bold text
# survive the close and a second start: the category file, the exported note and the note's
# stored rich text hold them after both runs.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

check_saved()
{
    [ "$(od -An -c "$E2E_DATA/categories.dat" | tr -s ' ')" = " W o r k \r \n" ] ||
        e2e_fail "categories.dat: $(od -c "$E2E_DATA/categories.dat")"
    exported=$("$E2E_PROGRAM" --data-dir "$E2E_DATA" --export-json) || e2e_fail "the export failed: $exported"
    printf '%s' "$exported" | python3 -c '
import json, sys
notes = json.load(sys.stdin)["notes"]
assert [(n["Caption"], n["Category"], n["ImageIndex"], n["Text"]) for n in notes] == [
    ("Groceries", "Work", 0, "Buy milk")], notes
' || e2e_fail "unexpected notes: $exported"
    # The words stand in the note's RTF after a bold switch that nothing turned off.
    python3 - "$E2E_DATA/Notes.dat" <<'PY' || e2e_fail "no bold text in Notes.dat"
import re, sys
data = open(sys.argv[1], "rb").read()
at = data.find(b"Buy milk")
assert at > 0, data
before = data[:at]
switches = re.findall(rb"\\b(0?)(?![a-z])", before)
assert switches and switches[-1] == b"", data
PY
}

e2e_start
main=$(e2e_wait_window "Qov Organizer")
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep 1
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab # the "Notes" page
sleep 0.5
e2e_key "$main" alt+n
sleep 0.5
xdotool key --clearmodifiers c # "Add category"
dialog=$(e2e_wait_window "New category")
xdotool type --delay 30 "Work"
e2e_key "$dialog" Return
sleep 0.5

e2e_key "$main" alt+n
sleep 0.5
xdotool key --clearmodifiers a # "Add note": the editor opens on the only category
editor=$(e2e_wait_window "Untitled - Edit note")
sleep 0.5
e2e_key "$editor" alt+s
sleep 0.5
xdotool key --clearmodifiers b # "Bold" for what is typed next
sleep 0.3
xdotool type --delay 30 "Buy milk"
# The caption field ends the note row, below the menu, toolbar and font row.
xdotool mousemove --window "$editor" 480 96 click 1
sleep 0.3
xdotool type --delay 30 "Groceries"
e2e_key "$editor" ctrl+s # "Save note"
sleep 1
e2e_close_window "Qov Organizer"
e2e_expect_exit 0
check_saved

# The second run reads everything back and writes it again at its close.
e2e_start
e2e_wait_window "Qov Organizer" >/dev/null
sleep 1
e2e_close_window "Qov Organizer"
e2e_expect_exit 0
check_saved
echo "PASS"
