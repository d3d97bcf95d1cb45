#!/usr/bin/env bash
# Installs what building and running need, builds the shell and starts it; arguments go to
# tovel-pos. The tests stay out of this build folder's configuration until tools/test.sh asks
# for them, so their packages are not needed here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" run
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEL_BUILD_TESTS=OFF -DTOVEL_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target tovel-pos
exec "$build/src/program/tovel-pos" "$@"
