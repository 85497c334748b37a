#!/usr/bin/env bash
# The Windows pictures (scripts/screenshots.sh --windows): kova4remedy.exe under Wine and Xvfb
# with a tray panel, against the Linux kova-server's demo set-up and the stand-in automation
# server registered for COM; each window opened as an agent would and saved cropped.
#   scripts/screenshots-windows.sh [windows build folder] [Linux build folder] [picture folder]
# Defaults: build/windows, build/release-werror and docs/images/windows. The Wine prefix is kept
# in the Windows build folder (wine-screenshots), so that later runs start at once.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/windows}")
linux_build=$(realpath "${2:-$root/build/release-werror}")
out=$(realpath -m "${3:-$root/docs/images/windows}")
client=$build/app/kova4remedy.exe
standin=$build/tools/kova-remedy-standin/kova-remedy-standin.exe
server=$linux_build/tools/kova-server/kova-server
for tool in Xvfb trayer xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh)" >&2; exit 1; }
done
[ -f "$client" ] && [ -f "$standin" ] || { echo "build $build first (kova4remedy kova-remedy-standin)" >&2; exit 1; }
[ -x "$server" ] || { echo "build $linux_build first (kova-server)" >&2; exit 1; }
mkdir -p "$out"

if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
    wineserver=/usr/lib/wine/wineserver64
else
    wine=wine64
    wineserver=wineserver
fi
export WINEARCH=win64 WINEDEBUG=-all WINEPREFIX=$build/wine-screenshots
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset WAYLAND_DISPLAY

work=$(mktemp -d)
pids=()
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to a minute for a command to succeed (Wine's first start of a prefix is slow).
wait_for() {
    for _ in $(seq 3000); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    echo "timed out: $*" >&2
    exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display"
export DISPLAY=:$(cat "$work/display")
# Wine docks its icons in the desktop's system tray when there is one.
trayer --edge bottom --align right --widthtype pixel --width 48 --heighttype pixel \
    --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)

[ -f "$WINEPREFIX/.kova-prefix-ready" ] || {
    "$wine" wineboot -i >/dev/null 2>&1 || true
    "$wineserver" -w
    touch "$WINEPREFIX/.kova-prefix-ready"
}
# Wine draws the windows' captions and frames itself, as Windows does.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
data=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Tarn
rm -rf "$data" && mkdir -p "$data"

mkfifo "$work/commands"
"$server" --port 0 --config "$root/tools/kova-server/demo.conf" <"$work/commands" >"$work/server.log" 2>&1 &
pids+=($!)
exec 4>"$work/commands"
wait_for grep -q 'listening on' "$work/server.log"
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$work/server.log" | head -1 | cut -d: -f2)
printf '[Connection]\r\nServer=127.0.0.1\r\nPort=%s\r\n[Extn]\r\nDevice=201\r\npoptype=1\r\n[Logging]\r\nLevel=1\r\n' \
    "$port" >"$data/kova.ini"

"$wine" "$standin" /register
# -sim: the settings dialog's "&Simulator" can be pressed.
"$wine" "$client" -sim >"$work/client.log" 2>&1 &
pids+=($!)
log=$data/kova4remedy.txt

# The id of a visible window of Wine's matching a test on "name width height" (X and Y set).
window() {
    local id
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        # A window may go between the search and the look at it.
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
        if "$@" "$(xdotool getwindowname "$id" 2>/dev/null)" "$WIDTH" "$HEIGHT"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
named() { [ "$2" = "$1" ]; }
# A timed notice's title counts the seconds down after its caption.
counting_down() { [[ "$2" == "$1, time remaining: "* ]]; }
tray_icon() { [ "$Y" -ge 1000 ] && [ "$2" -le 24 ] && [ "$3" -le 24 ]; }
minipop() { [ "$2" -eq 120 ] && [ "$3" -eq 100 ]; }
# Wine's popup menus are untitled windows of their own.
untitled() { [ -z "$1" ] && ! tray_icon "$@" && [ "$2" -gt 24 ] && [ "$3" -gt 30 ] && [ "$2" -lt 1280 ]; }
gone() { ! window "$@" >/dev/null; }
about_box() { [ -z "$1" ] && [ "$3" -gt 30 ] && [ "$2" -gt 300 ] && [ "$3" -gt 100 ] && [ "$3" -lt 300 ]; }

# Saves the window, once it is drawn, as the named picture.
shoot() {
    local id=$1 name=$2
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool sync 2>/dev/null || true
    sleep 0.5  # Wine paints after mapping; nothing tells when it is done
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name.png"
    echo "saved $out/$name.png (${WIDTH}x${HEIGHT})"
}

wait_for grep -q 'Device list received' "$log"
wait_for window tray_icon
icon=$(window tray_icon)

# The tray menu, on a right click of the icon; Escape closes it.
xdotool mousemove --window "$icon" 8 8 click 3
wait_for window untitled
shoot "$(window untitled)" tray-menu
xdotool key Escape
wait_for gone untitled

# The tray menu's items, by their mnemonics; "About..." has none and is the last item.
# The icon is made again whenever its look changes.
menu_item() {
    wait_for window tray_icon
    icon=$(window tray_icon)
    xdotool mousemove --window "$icon" 8 8 click 3
    wait_for window untitled
    xdotool key "$@"
}
# Closes the window with Escape, which presses its Cancel or Close.
escape() {
    local id=$1
    xdotool windowfocus --sync "$id" key Escape 2>/dev/null || xdotool key Escape
    wait_for sh -c "! xdotool getwindowname $id >/dev/null 2>&1 || ! xwininfo -id $id | grep -q IsViewable"
}

# A double click runs the menu's default item, "Select Extension": the extension dialog.
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
wait_for window named "Kova - Extension Selection"
selection=$(window named "Kova - Extension Selection")
shoot "$selection" extension-dialog
xdotool windowfocus --sync "$selection" key Return 2>/dev/null || true
wait_for grep -q 'Client registered' "$log"

# "&Open...": the main window.
menu_item o
wait_for window named "Kova for Remedy"
main=$(window named "Kova for Remedy")
shoot "$main" main-window

# Its "&Settings", with the call simulator behind that dialog's "&Simulator".
xdotool windowfocus --sync "$main" key alt+s
wait_for window named "Kova for Remedy Settings"
settings=$(window named "Kova for Remedy Settings")
shoot "$settings" settings
xdotool windowfocus --sync "$settings" key alt+s
wait_for window named "Kova Simulator"
shoot "$(window named "Kova Simulator")" simulator
escape "$(window named "Kova Simulator")"
escape "$settings"
escape "$main"

# "&Softphone..." with a number typed in.
menu_item s
wait_for window named "Softphone"
softphone=$(window named "Softphone")
xdotool windowfocus --sync "$softphone" type "+15550100"
shoot "$softphone" softphone
escape "$softphone"

# "About...": a box without a caption's text.
menu_item Up Return
wait_for window about_box
about=$(window about_box)
shoot "$about" about
escape "$about"

# A ring shows the minipop.
echo "ring 201 5551234 ticket=INC000123" >&4
wait_for window minipop
shoot "$(window minipop)" minipop

# A left click pops the call into the desktop help-desk client, which asks for a login first;
# once logged in, the call's form opens in its frame.
xdotool mousemove --window "$(window minipop)" 20 20 click 1
wait_for window named "Login - A R System User"
login=$(window named "Login - A R System User")
xdotool windowfocus --sync "$login" type "secret"
shoot "$login" login-dialog
xdotool windowfocus --sync "$login" key Return 2>/dev/null || true
wait_for grep -q 'EntryID' "$log"
frame=$(xdotool search --onlyvisible --classname '^kova-remedy-standin.exe$' 2>/dev/null | head -1)
[ -n "$frame" ] && shoot "$frame" remedy-form

# Logging off ends the session: the server hears that the client leaves.
"$wine" wineboot --end-session >/dev/null 2>&1 || true
wait_for grep -q 'is leaving' "$work/server.log"
