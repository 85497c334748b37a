#!/usr/bin/env bash
# Builds and runs the whole test suite: the layer check, the tests in the debug build and
# under the address and thread sanitizers, and a short run of every fuzz target.
# KOVA_FUZZ_SECONDS sets how long each fuzz target runs (default 30; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-layers.sh

for preset in dev asan; do
    echo "== tests: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

echo "== tests: tsan (link layer)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan --label-regex 'link|foundation' --no-tests=ignore

scripts/fuzz.sh "${KOVA_FUZZ_SECONDS:-30}"
echo "== all tests passed"
