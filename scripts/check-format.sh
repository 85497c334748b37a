#!/usr/bin/env bash
# Every C++ file of the tree follows the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "format check: clang-format is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz app -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run --Werror $files; then
    echo "format check: run clang-format -i on the files above" >&2
    exit 1
fi
