#!/usr/bin/env bash
# No file under src/ but the Qt adapter may include a Qt header, no core layer may reach into
# an adapter, a layer may include only the layers below it, an adapter only the ports, the
# foundation, the platform and its own folder, no file outside the platform and the adapters
# includes a system header, and every layer links each layer it includes from.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
order=(platform foundation ports link telephony pop shell)
for index in "${!order[@]}"; do
    layer="${order[$index]}"
    [ -d "src/$layer" ] || continue
    above=("${order[@]:$((index + 1))}" adapters)
    for upper in "${above[@]}"; do
        if grep -rnE "#include [<\"]$upper/" "src/$layer" 2>/dev/null; then
            echo "layer check: src/$layer includes from src/$upper" >&2
            status=1
        fi
    done
    if grep -rnE '#include <Q[A-Za-z]+' "src/$layer" 2>/dev/null; then
        echo "layer check: src/$layer includes a Qt header" >&2
        status=1
    fi
done

for folder in src/adapters/*/; do
    adapter="$(basename "$folder")"
    for other in src/*/ src/adapters/*/; do
        other="${other#src/}"
        other="${other%/}"
        case "$other" in ports | foundation | platform | adapters | "adapters/$adapter") continue ;; esac
        if grep -rnE "#include [<\"]$other/" "$folder"; then
            echo "layer check: src/adapters/$adapter includes from src/$other" >&2
            status=1
        fi
    done
    if [ "$adapter" != qt ] && grep -rnE '#include <Q[A-Za-z]+' "$folder"; then
        echo "layer check: src/adapters/$adapter includes a Qt header" >&2
        status=1
    fi
done

# The operating system is reached only through platform/: the core includes none of its headers.
system_headers='#include <(pthread|ucontext|unistd|poll|pwd|grp|dirent|fcntl|signal|netdb|windows|winsock2|ws2tcpip|shlobj|io|direct|dlfcn)\.h>|#include <(sys|netinet|arpa)/|#include <csignal>'
for folder in src/*/; do
    case "$folder" in src/platform/ | src/adapters/) continue ;; esac
    if grep -rnE "$system_headers" "$folder"; then
        echo "layer check: ${folder%/} includes a system header; reach the system through src/platform/" >&2
        status=1
    fi
done

# The link graph is CMake's own: configuring runs the check (cmake/layer_links.cmake).
configured="$(mktemp -d)"
trap 'rm -rf "$configured"' EXIT
if ! output="$(cmake -S . -B "$configured" -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_BENCH=OFF \
    2>&1)"; then
    echo "$output" >&2
    echo "layer check: the CMake link graph does not match the include graph" >&2
    status=1
fi
exit $status
