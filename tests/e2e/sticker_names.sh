# The stickers of a data folder reach assistive tools: with the accessibility bus up, each sticker
# on the board is an object below the application named by its caption and described by its
# text. Needs at-spi2-core and Python's Atspi bindings (gir1.2-atspi-2.0, python3-gi).
. "$(dirname "$0")/lib.sh"
e2e_own_session_bus "$@"
e2e_init "$1"

# The bindings are Debian's, for the system's Python.
python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null ||
    e2e_fail "no Python Atspi bindings (install gir1.2-atspi-2.0 and python3-gi)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || e2e_fail "no $launcher (install at-spi2-core)"

mkdir -p "$E2E_DATA"
printf '%s\r\n' '<ORGANIZER>' \
    '<STICKER>' '<CAPTION>Buy milk</CAPTION>' '<TEXT>' 'Two litres' '</TEXT>' \
    '<LEFT>20</LEFT>' '<TOP>20</TOP>' '<WIDTH>200</WIDTH>' '<HEIGHT>150</HEIGHT>' '<COLOR>clYellow</COLOR>' \
    '</STICKER>' \
    '<STICKER>' '<CAPTION>Call Ann</CAPTION>' '<TEXT>' 'About Sunday' '</TEXT>' \
    '<LEFT>260</LEFT>' '<TOP>20</TOP>' '<WIDTH>200</WIDTH>' '<HEIGHT>150</HEIGHT>' '<COLOR>clAqua</COLOR>' \
    '</STICKER>' \
    '</ORGANIZER>' >"$E2E_DATA/Database.dat"

# The launcher owns org.a11y.Bus on this script's own session bus and starts the registry on the
# accessibility bus it opens.
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null || true; e2e_cleanup' EXIT
for i in $(seq 100); do
    # Asked without starting it: the bus would otherwise start a launcher of its own.
    owned=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null || true)
    [[ "$owned" == *"boolean true"* ]] && break
    [ "$i" -lt 100 ] || e2e_fail "the accessibility bus did not come up"
    kill -0 "$launcher_pid" 2>/dev/null || e2e_fail "at-spi-bus-launcher ended"
    sleep 0.1
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start
main=$(e2e_wait_window "Qov Organizer")
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep 1
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab ctrl+Tab # the "Stickers" page, the fourth
sleep 0.5

"$python" "$(dirname "$0")/accessible_names.py" "$E2E_PID" 60 \
    "Buy milk=Two litres" "Call Ann=About Sunday" || e2e_fail "the stickers are not on the accessibility bus"

e2e_close_window "Qov Organizer"
e2e_expect_exit 0
echo "PASS"
