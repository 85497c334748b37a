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
