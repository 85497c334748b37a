#!/usr/bin/env bash
# Remakes the Windows program's icons from the desktop's drawings: each look rendered at the
# sizes Windows asks for (small icon, tray at 150 %, large icon, Explorer's medium view) and
# packed into one .ico. Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
drawings=$root/src/adapters/qt/icons
icons=$root/app/kova4remedy/windows
sizes=(16 24 32 48)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for look in unregistered registered; do
    pictures=()
    for size in "${sizes[@]}"; do
        rsvg-convert --width "$size" --height "$size" --format png \
            --output "$work/$look-$size.png" "$drawings/kova4remedy-$look.svg"
        pictures+=("$work/$look-$size.png")
    done
    # Each size as drawn, 32-bit with alpha.
    convert "${pictures[@]}" "$icons/kova4remedy-$look.ico"
done
