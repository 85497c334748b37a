#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
if [ "$seconds" = 0 ]; then
    exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# Configuring leaves the targets out when the compiler has no libFuzzer; here that is a failure.
if ! compgen -G 'build/fuzz/fuzz/*_fuzz' >/dev/null; then
    echo "fuzz: no fuzz targets were built (does clang have libFuzzer? scripts/setup.sh)" >&2
    exit 1
fi
for target in build/fuzz/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "== fuzz: $name for ${seconds}s"
    seeds=(); [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" "${seeds[@]}" \
        2>"build/fuzz/$name.log" || { tail -50 "build/fuzz/$name.log"; exit 1; }
done
