#!/usr/bin/env bash
# No file under src/ but the Qt adapter may include a Qt header, no core layer may reach into
# an adapter, and a layer may include only the layers below it.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
order=(foundation ports link telephony pop shell)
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
exit $status
