# Two stickers added by clicks on the board; the first gets a caption typed into it and is
# dragged in design mode with a real drag. After the close, --export-json shows the caption and
# the first sticker's new place, measured from the second, which stayed where it was clicked.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_start
main=$(e2e_wait_window "Qov Organizer")
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep 1
# The "Stickers" page is the fourth; the board fills it below the toolbar.
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab ctrl+Tab
sleep 0.5
click_at()
{
    xdotool mousemove --window "$main" "$1" "$2" sleep 0.2 click 1
    sleep 0.3
}
e2e_key "$main" alt+s
sleep 0.5
xdotool key --clearmodifiers a # "Add sticker" checked
sleep 0.3
click_at 100 300
click_at 400 300
e2e_key "$main" alt+s
sleep 0.5
xdotool key --clearmodifiers a # and unchecked
sleep 0.3

click_at 150 315 # into the first sticker's caption
xdotool type --delay 30 "Buy milk"
e2e_key "$main" alt+s
sleep 0.5
xdotool key --clearmodifiers e # "Design mode": the handle takes the selected sticker
sleep 0.5
xdotool mousemove --window "$main" 200 390 sleep 0.2 mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --window "$main" $((200 + step * 10)) $((390 + step * 7 + step / 2)) sleep 0.1
done
xdotool mouseup 1
sleep 0.5
e2e_close_window "Qov Organizer"
e2e_expect_exit 0

exported=$("$E2E_PROGRAM" --data-dir "$E2E_DATA" --export-json) || e2e_fail "the export failed: $exported"
printf '%s' "$exported" | python3 -c '
import json, sys
stickers = json.load(sys.stdin)["stickers"]
assert len(stickers) == 2, stickers
# The sticker selected in design mode is brought to the front, so it is saved last.
second, first = stickers
assert first["Caption"] == "Buy milk", first
assert second["Caption"] == "", second
# Dragged by (40, 30): it lands exactly where the pointer went.
moved = (first["Left"] - second["Left"] + 300, first["Top"] - second["Top"])
assert moved == (40, 30), (moved, stickers)
assert (first["Width"], first["Height"]) == (200, 150), first
' || e2e_fail "unexpected stickers: $exported"
echo "PASS"
