#!/usr/bin/env bash
# Builds and runs the whole test suite: the layer and format checks, every test under the
# address and undefined-behaviour sanitizers (a debug build), under the thread sanitizer and in
# the optimised build (which some warnings are found in only), the Windows build's tests under
# Wine, lintian on the Debian package, the short soak, and a short run of every fuzz target.
# Every build treats warnings as errors.
# The plain debug build (preset dev) adds nothing the address-sanitizer build does not check,
# so it is left to developers.
# KOVA_FUZZ_SECONDS sets how long each fuzz target runs (default 5; 0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-layers.sh
scripts/check-format.sh

for preset in asan tsan release-werror; do
    echo "== tests: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

# The part of the tree that builds for Windows, cross-compiled, its tests run under Wine; the
# Windows client's end-to-end tests run against the optimised Linux build's kova-server.
echo "== tests: windows (mingw-w64, under Wine)"
cmake --preset windows -DKOVA_LINUX_SERVER="$PWD/build/release-werror/tools/kova-server/kova-server" \
    >/dev/null
cmake --build --preset windows
ctest --preset windows

# The desktop entries as desktop environments read them (the client handles telephone links).
echo "== desktop entries: desktop-file-validate"
desktop-file-validate app/desktop/*.desktop

# The Debian package of the optimised build, as lintian judges it: no error and no warning.
if command -v lintian >/dev/null; then
    echo "== package: lintian"
    package_dir="$(mktemp -d)"
    (cd build/release-werror && cpack -G DEB -B "$package_dir" >/dev/null)
    lintian --fail-on error,warning "$package_dir"/kova4remedy_*.deb
    rm -rf "$package_dir"
fi

# The short soak: descriptors, threads, memory, lost calls and the end on SIGTERM under faults.
echo "== soak: short form against the optimised build"
scripts/soak.sh --short --build build/release-werror

scripts/fuzz.sh "${KOVA_FUZZ_SECONDS:-5}"
echo "== all tests passed"
