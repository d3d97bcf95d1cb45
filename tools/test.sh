#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test;
# arguments go to ctest. Tests and benchmarks are switched on whatever configured the build
# folder before, and a run in which no test ran fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" test
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEL_WERROR=ON \
  -DTOVEL_BUILD_TESTS=ON -DTOVEL_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure --no-tests=error -j "$(( $(nproc) / 2 > 1 ? $(nproc) / 2 : 1 ))" "$@"
