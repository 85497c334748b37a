#!/usr/bin/env bash
# Takes the README's pictures of the desktop client: runs it under Xvfb with a tray panel
# against kova-server's demo set-up, opens each window as an agent would and saves it cropped.
#   scripts/screenshots.sh [--no-tray] [build folder] [picture folder]
#   scripts/screenshots.sh --windows [windows build] [Linux build] [picture folder]
# Defaults: build/dev and docs/images. QT_SCALE_FACTOR=2 in the environment draws at scale 2.
# --no-tray: a desktop without a system tray instead; the main window with its "Kova" menu open.
set -euo pipefail

# The Windows build's pictures, taken under Wine.
if [ "${1:-}" = "--windows" ]; then
    shift
    exec "$(dirname "$0")/screenshots-windows.sh" "$@"
fi
no_tray=false
if [ "${1:-}" = "--no-tray" ]; then
    no_tray=true
    shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/dev}")
out=$(realpath -m "${2:-$root/docs/images}")
client=$build/app/kova4remedy
server=$build/tools/kova-server/kova-server
for tool in Xvfb trayer xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh)" >&2; exit 1; }
done
[ -x "$client" ] && [ -x "$server" ] || { echo "build $build first" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to thirty seconds for a command to succeed (a request the server leaves unanswered
# holds the client for two seconds).
wait_for() {
    for _ in $(seq 1500); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    echo "timed out: $*" >&2
    exit 1
}

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/common
export XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
mkdir -p "$work/data/Tarn" "$work/config" "$work/run" && chmod 700 "$work/run"

# The screen is as large at any scale as 1280 by 1024 is at scale 1.
scale=${QT_SCALE_FACTOR:-1}
screen_height=$((1024 * scale))
Xvfb -displayfd 3 -screen 0 "$((1280 * scale))x${screen_height}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for test -s "$work/display"
export DISPLAY=:$(cat "$work/display")
$no_tray || trayer --edge bottom --align right --widthtype pixel --width 48 --heighttype pixel \
    --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)

# The demo set-up, with agents logging in after registering so that the login dialog shows.
sed 's/^AgentLogin = 0/AgentLogin = 1/' "$root/tools/kova-server/demo.conf" >"$work/server.conf"
mkfifo "$work/commands"
"$server" --port 0 --config "$work/server.conf" <"$work/commands" >"$work/server.log" 2>&1 &
pids+=($!)
exec 4>"$work/commands"
wait_for grep -q 'listening on' "$work/server.log"
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$work/server.log" | head -1 | cut -d: -f2)
printf '[Connection]\r\nServer=127.0.0.1\r\nPort=%s\r\n[Extn]\r\nDevice=201\r\npoptype=1\r\n[Logging]\r\nLevel=1\r\n' \
    "$port" >"$work/data/Tarn/kova.ini"

"$client" >"$work/client.log" 2>&1 &
pids+=($!)
log=$work/data/Tarn/kova4remedy.txt

# The id of the program's visible window matching a test on "name width height" (X and Y set).
window() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^kova4remedy$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if "$@" "$(xdotool getwindowname "$id")" "$WIDTH" "$HEIGHT"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
named() { [ "$2" = "$1" ]; }
# The icon sits in the 24 pixel high panel at the bottom of the screen.
tray_icon() { [ "$Y" -ge $((screen_height - 24)) ] && [ "$3" -le 24 ]; }
# 120 by 100 pixels at the scale drawn (a whole number).
minipop() { [ "$2" -eq $((120 * scale)) ] && [ "$3" -eq $((100 * scale)) ]; }
gone_id() { ! xdotool search --onlyvisible --classname '^kova4remedy$' | grep -qx "$1"; }
gone() { ! window "$@" >/dev/null; }
untitled_popup() { [ "$1" = "kova4remedy" ] && ! tray_icon "$@" && ! minipop "$@"; }

# Saves the window, once it is drawn, as the named picture.
shoot() {
    local id=$1 name=$2
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool sync 2>/dev/null || true
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name.png"
    echo "saved $out/$name.png (${WIDTH}x${HEIGHT})"
}

# Opens the tray menu; its window's id. Qt takes a click only in a window the pointer has
# entered, which it may not have seen yet (the icon is a new window after each change of look):
# the pointer comes in again and clicks until the menu is up.
open_tray_menu() {
    local icon attempt
    for attempt in $(seq 100); do
        icon=$(window tray_icon)
        xdotool mousemove 0 0 mousemove --window "$icon" 11 11 click 3
        for _ in $(seq 25); do
            window untitled_popup && return 0
            sleep 0.02
        done
    done
    echo "the tray menu did not open" >&2
    exit 1
}

# Without a tray the main window is shown at start, its menu bar holding the tray's menu.
if $no_tray; then
    wait_for grep -q 'Device list received' "$log"
    wait_for window named "Kova for Remedy"
    main=$(window named "Kova for Remedy")
    xdotool windowfocus --sync "$main" key alt+k
    wait_for window untitled_popup
    # The menu is drawn over the window: the window's picture holds it.
    shoot "$main" main-window-no-tray
    xdotool key x  # "E&xit"
    wait_for grep -q 'is leaving' "$work/server.log"
    exit 0
fi

wait_for grep -q 'Device list received' "$log"
wait_for window tray_icon

menu=$(open_tray_menu)
xdotool key o  # "&Open..."
wait_for window named "Kova for Remedy"
main=$(window named "Kova for Remedy")
shoot "$main" main-window
xdotool key alt+s  # "&Settings"
wait_for window named "Kova for Remedy Settings"
settings=$(window named "Kova for Remedy Settings")
shoot "$settings" settings
xdotool key Escape
wait_for gone named "Kova for Remedy Settings"
# Without a window manager nothing gives the focus back to the main window.
xdotool windowfocus --sync "$main" key Escape
wait_for gone named "Kova for Remedy"

open_tray_menu >/dev/null
xdotool key e  # "Select &Extension": the agent logs in first
wait_for window named "Login by Agent ID"
login=$(window named "Login by Agent ID")
shoot "$login" login-dialog
xdotool type 5001
xdotool key Return  # the agent id is registered like an extension
wait_for grep -q 'Client registered' "$log"

menu=$(open_tray_menu)
shoot "$menu" tray-menu
xdotool key s  # "&Softphone..."
wait_for window named "Softphone"
echo "ring 5001 5551234 ticket=INC000123" >&4
wait_for window minipop
popup=$(window minipop)
shoot "$popup" minipop
# A right click closes it, so that it does not cover the softphone's picture.
xdotool mousemove --window "$popup" 20 20 click 3
wait_for gone_id "$popup"
wait_for grep -q '^ringing conn' "$work/server.log"
conn=$(grep -o '^ringing conn [0-9]*' "$work/server.log" | tail -1 | awk '{print $3}')
echo "answer $conn" >&4
wait_for grep -q '^answered' "$work/server.log"
wait_for grep -qE 'Connected Err|EventConnected' "$log"
shoot "$(window named "Softphone")" softphone

menu=$(open_tray_menu)
xdotool key Up Return  # "About...", the last item
# The About box has no title, as the menu has none: it is the one that comes once the menu went.
wait_for gone_id "$menu"
wait_for window untitled_popup
shoot "$(window untitled_popup)" about

# A second call, popped in full from its minipop into the stand-in desktop client: the About box
# and the softphone (which stays on top) are closed first, so that nothing covers its frame.
xdotool windowfocus --sync "$(window untitled_popup)" key Escape
wait_for gone untitled_popup
xdotool windowfocus --sync "$(window named "Softphone")" key Escape
wait_for gone named "Softphone"
saved=$(grep -c 'EntryID: ' "$log" || true)
echo "ring 5001 5559876 ticket=INC000124" >&4
wait_for window minipop
xdotool mousemove --window "$(window minipop)" 20 20 click 1
wait_for window named "Remedy User (stand-in)"
wait_for test "$(grep -c 'EntryID: ' "$log")" -gt "$saved"
shoot "$(window named "Remedy User (stand-in)")" remedy-form
