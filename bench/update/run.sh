#!/usr/bin/env bash
# Builds the shell and prints the installer hand-over figures (needs root: the test site runs in
# a network namespace). Arguments go to handover_bench.py (for example --rounds 9).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build-release}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tovel-pos >/dev/null
exec python3 "$top/bench/update/handover_bench.py" --shell "$build/src/program/tovel-pos" "$@"
