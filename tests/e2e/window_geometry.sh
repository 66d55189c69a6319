# A window closed in the normal state comes back where it was, to the pixel: ten closes and
# starts under the window manager keep the outer geometry (frame included) that the settings hold;
# a maximised start restores to the same bounds.
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# The window's outer geometry: its own on the screen, widened by the frame the window manager
# reports; nothing until the window is framed.
outer_geometry()
{
    local window=$1 info x y width height left right top bottom extents
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# Waits until the window manager has framed and placed the window and the geometry holds still.
settled_geometry()
{
    local window=$1 last="" now i
    for i in $(seq 50); do
        sleep 0.2
        now=$(outer_geometry "$window" 2>/dev/null || true)
        if [ -n "$now" ] && [ "$now" = "$last" ]; then
            echo "$now"
            return 0
        fi
        last=$now
    done
    e2e_fail "the window did not settle: $last"
}

settings="$XDG_CONFIG_HOME/Qov/Qov Organizer.conf"
mkdir -p "$(dirname "$settings")"
printf '[Option]\nWidth=700\nHeigth=500\nLeft=100\nTop=80\nWinState=0\n' >"$settings"

expected="100 80 700 500"
for run in $(seq 10); do
    e2e_start
    window=$(e2e_wait_window "Qov Organizer")
    shown=$(settled_geometry "$window")
    [ "$shown" = "$expected" ] || e2e_fail "start $run: outer geometry $shown, expected $expected"
    e2e_close_window "Qov Organizer"
    e2e_expect_exit 0
    stored=$(sed -n 's/^\(Left\|Top\|Width\|Heigth\)=//p' "$settings" | tr '\n' ' ')
    grep -qx 'WinState=0' "$settings" || e2e_fail "start $run: not stored as normal"
    for value in Left=100 Top=80 Width=700 Heigth=500; do
        grep -qx "$value" "$settings" || e2e_fail "start $run: stored $stored, expected $value"
    done
done
# Closed maximised, it starts maximised and returns to the same normal bounds when restored.
sed -i 's/^WinState=0$/WinState=2/' "$settings"
e2e_start
window=$(e2e_wait_window "Qov Organizer")
settled_geometry "$window" >/dev/null
wmctrl -r "Qov Organizer" -b remove,maximized_vert,maximized_horz
shown=$(settled_geometry "$window")
[ "$shown" = "$expected" ] || e2e_fail "restored from maximised: outer geometry $shown, expected $expected"
e2e_close_window "Qov Organizer"
e2e_expect_exit 0
echo "PASS"
