#!/usr/bin/env bash
# Runs kova4remedy --headless against kova-server through loads and faults and prints one
# table of what it took. --short: the quick form run by scripts/test.sh, failing on a broken
# bound; without it the long form, run by hand. --build DIR picks the build (default build/dev;
# an asan or tsan build adds its reports to the table). Other options: scripts/soak/soak.py --help.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/dev
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done

for program in app/kova4remedy tools/kova-server/kova-server; do
    if [ ! -x "$build/$program" ]; then
        echo "soak: $build/$program is missing; build it first (cmake --build --preset dev)" >&2
        exit 2
    fi
done
if [ "$(id -u)" -ne 0 ]; then
    echo "soak: not root, so the full-disk scenario is skipped (it mounts a small tmpfs)"
fi
exec python3 -B scripts/soak/soak.py --build "$build" "${args[@]}"
