#!/usr/bin/env bash
# The link benchmark of the Linux build and of the Windows build under Wine, one after the other
# in one run on this machine, each with its own raw loopback baseline:
#   scripts/bench-windows.sh [Linux build folder] [Windows build folder]
# The defaults are build/release and build/windows; build link_bench in both first
# (cmake --build --preset release --target link_bench, and the same with --preset windows).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux=${1:-$root/build/release}
windows=${2:-$root/build/windows}

for program in "$linux/bench/link_bench" "$windows/bench/link_bench.exe"; do
    if [ ! -x "$program" ]; then
        echo "$program is missing: build the target link_bench in that build first" >&2
        exit 2
    fi
done

echo "== Linux ($linux)"
"$linux/bench/link_bench"
echo "== Windows under Wine ($windows)"
"$root/scripts/wine-run.sh" "$windows/wine-prefix" "$windows/bench/link_bench.exe"
