#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 20), starting from its seeds in fuzz/seeds/<target>/ and the corpus of earlier runs
# in build/fuzz/corpus/<target>/, as many at once as there are processors (KOVA_FUZZ_JOBS).
# Target names after the seconds run only those targets.
#   scripts/fuzz.sh [seconds] [target...]
#   scripts/fuzz.sh --merge [target...]   minimise seeds and corpus back into fuzz/seeds/
#                                         (at most about 400 a target)
set -euo pipefail
cd "$(dirname "$0")/.."

merge=false
seconds=20
# The most seeds a merge keeps for a target with its edges' hit counts.
max_seeds=400
if [ "${1:-}" = --merge ]; then
    merge=true
    shift
elif [ $# -gt 0 ]; then
    seconds="$1"
    shift
fi
if [ "$merge" = false ] && [ "$seconds" = 0 ]; then
    exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target kova_fuzz_targets
# Configuring leaves the targets out when the compiler has no libFuzzer; here that is a failure.
if ! compgen -G 'build/fuzz/fuzz/*_fuzz' >/dev/null; then
    echo "fuzz: no fuzz targets were built (does clang have libFuzzer? scripts/setup.sh)" >&2
    exit 1
fi

targets=()
if [ $# -gt 0 ]; then
    for name in "$@"; do targets+=("build/fuzz/fuzz/$name"); done
else
    targets=(build/fuzz/fuzz/*_fuzz)
fi

# One target's run for the given seconds; what it printed goes to its log.
run_target() {
    local target="$1" name corpus seeds log runs rate
    name="$(basename "$target")"
    corpus="build/fuzz/corpus/$name"
    seeds="fuzz/seeds/$name"
    log="build/fuzz/$name.log"
    if ! "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "$seeds" 2>"$log"; then
        echo "== fuzz: $name failed"
        tail -50 "$log"
        return 1
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    echo "== fuzz: $name for ${seconds}s: ${runs:-?} inputs, ${rate:-?} inputs/s"
}

for target in "${targets[@]}"; do
    [ -x "$target" ] || { echo "no fuzz target $target" >&2; exit 1; }
    name="$(basename "$target")"
    mkdir -p "build/fuzz/corpus/$name" "fuzz/seeds/$name"
done

if [ "$merge" = true ]; then
    for target in "${targets[@]}"; do
        name="$(basename "$target")"
        corpus="build/fuzz/corpus/$name"
        seeds="fuzz/seeds/$name"
        log="build/fuzz/$name.log"
        # Keep the smallest set of inputs that reaches everything seeds and corpus reach, each
        # edge's hit counts included; where that is more than max_seeds inputs, the smallest set
        # that reaches every edge, so that the committed seeds stay small.
        merged="$(mktemp -d "build/fuzz/merge-$name.XXXXXX")"
        echo "== fuzz: merging $name into $seeds"
        "$target" -merge=1 "$merged" "$seeds" "$corpus" 2>"$log" ||
            { tail -50 "$log"; rm -rf "$merged"; exit 1; }
        if [ "$(find "$merged" -type f | wc -l)" -gt "$max_seeds" ]; then
            find "$merged" -type f -delete
            "$target" -merge=1 -use_counters=0 "$merged" "$seeds" "$corpus" 2>"$log" ||
                { tail -50 "$log"; rm -rf "$merged"; exit 1; }
            echo "   more than $max_seeds inputs with hit counts: kept those that reach every edge"
        fi
        find "$seeds" -type f -delete
        cp "$merged"/* "$seeds"/ 2>/dev/null || true
        rm -rf "$merged"
        echo "   $(find "$seeds" -type f | wc -l) seeds"
    done
    exit 0
fi

# The targets run one a processor (KOVA_FUZZ_JOBS to choose), each on its own corpus.
jobs="${KOVA_FUZZ_JOBS:-$(nproc)}"
pids=()
failed=0
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || failed=1
    done
    run_target "$target" &
    pids+=("$!")
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
exit "$failed"
