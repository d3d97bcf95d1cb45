#!/usr/bin/env bash
# Builds the shell and the floor program and prints the start-up figures (needs root: the test
# site runs in a network namespace). Arguments go to startup_bench.py (for example --runs 9).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target tovel-pos startup_floor >/dev/null
exec python3 "$top/bench/startup/startup_bench.py" --shell "$build/src/tovel-pos" \
  --floor "$build/bench/startup/startup_floor" "$@"
