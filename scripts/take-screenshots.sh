#!/usr/bin/env bash
# Takes the screenshots the metainfo shows (data/screenshots/) from the real window, on a sample
# data folder, under a virtual display with a window manager.
# Usage: scripts/take-screenshots.sh PROGRAM   (a build's app/qov-organizer)
set -euo pipefail
if [ -z "${QOV_SCREENSHOT_DISPLAY:-}" ]; then
    QOV_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$(realpath "$1")"
fi
out=$(realpath "$(dirname "$0")/../data/screenshots")
# shellcheck disable=SC1091
. "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_init "$1"
trap e2e_cleanup EXIT

day=$(date +%Y%m%d)
event()
{
    printf 'BEGIN:VEVENT\r\nSUMMARY:%s\r\nDTSTART:%sT%s00\r\nDTEND:%sT%s00\r\n%bEND:VEVENT\r\n' "$1" "$day" "$2" "$day" "$3" "${4:-}"
}
{
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\n'
    event "Team meeting" 0900 1000 'COLOR:teal\r\n'
    event "Dentist" 1130 1200
    event "Lunch with Maria" 1230 1330 'COLOR:darkred\r\n'
    event "Write the quarterly report" 1400 1600 'STATUS:COMPLETED\r\n'
    event "Choir rehearsal" 1900 2100 'COLOR:navy\r\n'
    printf 'END:VCALENDAR\r\n'
} >"$E2E_ROOT/sample.ics"
card()
{
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:%s;%s;;;\r\nFN:%s %s\r\nTEL;TYPE=CELL:%s\r\nEMAIL:%s\r\nEND:VCARD\r\n' \
        "$2" "$1" "$1" "$2" "$3" "$4"
}
{
    card Anna Berg "+49 30 1234567" anna.berg@mail.example
    card Anton Keller "+49 40 7654321" anton@keller.example
    card Alice Moreau "+33 1 23456789" alice.moreau@mail.example
    card Adam Novak "+420 2 1234567" adam.novak@mail.example
} >"$E2E_ROOT/sample.vcf"
"$E2E_PROGRAM" --data-dir "$E2E_DATA" --import "$E2E_ROOT/sample.ics" "$E2E_ROOT/sample.vcf"

e2e_start
main=$(e2e_wait_window "Qov Organizer")
# A size that software centres show whole.
wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
sleep 1
wmctrl -i -r "$main" -e 0,0,0,1024,720
sleep 2
mkdir -p "$out"
import -window "$main" "$out/day-planner.png"
e2e_key "$main" ctrl+Tab
sleep 1
import -window "$main" "$out/address-book.png"
e2e_close_window "Qov Organizer"
e2e_expect_exit 0
echo "Screenshots in $out"
