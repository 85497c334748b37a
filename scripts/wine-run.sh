#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build's own:
#   scripts/wine-run.sh <prefix folder> <program.exe> [arguments...]
# CMake runs every test program of the Windows build through this (the build's cross-compiling
# emulator). The prefix is made once, under a lock, since ctest starts many tests at a time; a
# wineserver that outlives each program keeps the later starts short.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 <prefix folder> <program.exe> [arguments...]" >&2
    exit 2
fi
prefix=$(realpath -m "$1")  # Wine takes an absolute prefix only
shift

export WINEARCH=win64
export WINEDEBUG=-all
export WINEPREFIX="$prefix"
# Debian's wine64 installs the loader and the server outside PATH (the wine package only adds
# wrappers); elsewhere they are on PATH.
if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
    wineserver=/usr/lib/wine/wineserver64
else
    wine=wine64
    wineserver=wineserver
fi
# The tests need no display, but for those that ask for one of their own (at the end).
unset DISPLAY WAYLAND_DISPLAY
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# A program that opens windows asks for a display of its own (KOVA_WINE_DISPLAY=xvfb; a
# message-only window needs none). Wine's desktop lives in its server and keeps the display of
# the program that started it, so such a program runs in a prefix of its own with a server of
# its own, ended with it (ctest runs them one at a time).
if [ "${KOVA_WINE_DISPLAY:-}" = xvfb ]; then
    prefix="$prefix-display"
    export WINEPREFIX="$prefix"
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    xvfb=$!
    trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$display_file")"
    # A window manager too: without one Wine waits about two seconds for every captioned
    # window it hides or destroys to be withdrawn.
    if command -v openbox >/dev/null && command -v xprop >/dev/null; then
        openbox >/dev/null 2>&1 &
        window_manager=$!
        trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null; kill "$window_manager" "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            kill -0 "$window_manager" 2>/dev/null || break
            sleep 0.1
        done
    fi
fi
# Elsewhere windows are made without a display, on Wine's null graphics driver: without a
# driver, making a top-level window fails. The debugger's crash box is off in both: it would
# wait on a click for ever.
null_graphics() {
    if [ -z "${xvfb:-}" ]; then
        "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 9>&- || true
    fi
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1 9>&- || true
}

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -f "$prefix/.kova-prefix-ready" ]; then
        rm -rf "$prefix"
        "$wine" wineboot -i >/dev/null 2>&1 9>&- || true
        null_graphics
        "$wineserver" -w </dev/null >/dev/null 2>&1 9>&-
        touch "$prefix/.kova-null-graphics-2" "$prefix/.kova-prefix-ready"
    fi
    # A prefix made before its windows had a driver gets it once (its first program may still
    # find none; the test preset runs a failed test once more).
    if [ ! -f "$prefix/.kova-null-graphics-2" ]; then
        null_graphics
        touch "$prefix/.kova-null-graphics-2"
    fi
    # The server stays for a minute after its last program ends, so the next test need not start
    # it again. Wine's own services, which the first program of a server starts, live as long:
    # started here, they hold neither the lock nor the caller's output, whose end ctest waits for.
    if "$wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$prefix.lock"

if [ -n "${xvfb:-}" ]; then
    status=0
    "$wine" "$@" || status=$?
    exit $status
fi
exec "$wine" "$@"
