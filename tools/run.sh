#!/usr/bin/env bash
# Installs what is missing, builds the shell and starts it; arguments go to tovel-pos.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEL_BUILD_TESTS=OFF -DTOVEL_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target tovel-pos
exec "$build/src/tovel-pos" "$@"
