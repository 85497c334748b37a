#!/usr/bin/env bash
# Builds and runs the whole test suite: the layer and format checks, the tests in the debug
# build, under the address and undefined-behaviour sanitizers, under the thread sanitizer and in
# the optimised build (which some warnings are found in only), and a short run of every fuzz
# target. Every build treats warnings as errors.
# KOVA_FUZZ_SECONDS sets how long each fuzz target runs (default 20; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-layers.sh
scripts/check-format.sh

for preset in dev asan tsan release-werror; do
    echo "== tests: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

# The short soak: descriptors, threads, memory, lost calls and the end on SIGTERM under faults.
echo "== soak: short form against the dev build"
scripts/soak.sh --short --build build/dev

scripts/fuzz.sh "${KOVA_FUZZ_SECONDS:-20}"
echo "== all tests passed"
