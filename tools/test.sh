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
# The fuzz targets, built with clang in a folder of their own so that they keep compiling, each
# run briefly over its seeds; tests/fuzz/run.sh fuzzes one for as long as asked.
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-$build-fuzz} "$top/tests/fuzz/run.sh" --smoke
cd "$build"
ctest --output-on-failure --no-tests=error -j "$(( $(nproc) / 2 > 1 ? $(nproc) / 2 : 1 ))" "$@"
