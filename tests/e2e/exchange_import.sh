# Appointments and contacts exported from one data folder, dragged from another program and
# dropped on the main window started on an empty one, give the same database. The calendar is
# dropped on the planner grid, the address book on the note preview of the Notes page, a
# widget that takes file drops of its own.
# Arguments: the organizer, the drag source (tests/e2e/DragSource.cpp).
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
drag_source=$2
[ -x "$drag_source" ] || e2e_fail "no drag source at $drag_source"
drag_pid=
trap '[ -n "$drag_pid" ] && kill "$drag_pid" 2>/dev/null; e2e_cleanup' EXIT

source="$E2E_ROOT/source"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1@example.com\r\nSUMMARY:Review\r\nDESCRIPTION:Room 4\\nBring notes\r\nDTSTART:20261214T090000\r\nDTEND:20261214T100000\r\nSTATUS:COMPLETED\r\nCOLOR:teal\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:2@example.com\r\nSUMMARY:Holiday\r\nDTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261226\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$E2E_ROOT/in.ics"
"$E2E_PROGRAM" --data-dir "$source" --import "$E2E_ROOT/in.ics" "$(dirname "$0")/../exchange/fixtures/full.vcf" >/dev/null ||
    e2e_fail "--import failed"
"$E2E_PROGRAM" --data-dir "$source" --export-json >"$E2E_ROOT/original.json"
"$E2E_PROGRAM" --data-dir "$source" --export-ics "$E2E_ROOT/out.ics" --export-vcf "$E2E_ROOT/out.vcf" ||
    e2e_fail "--export-ics/--export-vcf failed"

e2e_start
main=$(e2e_wait_window "Qov Organizer")
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")" # WIDTH, HEIGHT, X, Y of the main window

# Presses the mouse in the drag source, moves it in steps to X,Y of the main window and lets go
# there; the drop must bring the import's summary. The drag source stays open meanwhile, as a
# file manager does: the organizer reads the dropped names from it after the drag has ended.
drag_and_drop()
{
    local x=$1 y=$2 step dragger summary
    shift 2
    "$drag_source" "$@" >"$E2E_ROOT/drag.out" &
    drag_pid=$!
    dragger=$(e2e_wait_window "Drag source")
    xdotool windowmove --sync "$dragger" $((X + WIDTH - 250)) $((Y + 50))
    xdotool windowactivate --sync "$dragger" >/dev/null 2>&1 || true
    sleep 0.5
    xdotool mousemove --window "$dragger" 100 100 sleep 0.3 mousedown 1
    for step in 1 2 3 4 5; do
        xdotool mousemove --window "$main" $((WIDTH - 150 + (x - WIDTH + 150) * step / 5)) \
            $((150 + (y - 150) * step / 5)) sleep 0.2
    done
    xdotool mouseup 1
    summary=$(e2e_wait_window "Import")
    [ "$(cat "$E2E_ROOT/drag.out")" = copy ] || e2e_fail "the drop was answered with \"$(cat "$E2E_ROOT/drag.out")\""
    sleep 0.5
    e2e_key "$summary" Return
    wmctrl -F -c "Drag source"
    wait "$drag_pid" || e2e_fail "the drag source failed"
    drag_pid=
    sleep 0.5
}

drag_and_drop $((WIDTH / 2)) $((HEIGHT / 3)) "$E2E_ROOT/out.ics"
e2e_key "$main" ctrl+Tab ctrl+Tab # the Notes page
sleep 0.5
drag_and_drop $((WIDTH / 2)) $((HEIGHT - 60)) "$E2E_ROOT/out.vcf"
e2e_close_window "Qov Organizer"
e2e_expect_exit 0

"$E2E_PROGRAM" --data-dir "$E2E_DATA" --export-json >"$E2E_ROOT/imported.json"
diff -u "$E2E_ROOT/original.json" "$E2E_ROOT/imported.json" || e2e_fail "the imported database differs"
echo "PASS"
