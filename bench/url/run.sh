#!/usr/bin/env bash
# Builds url_bench optimised and prints its parse throughput beside Node's `new URL()` over
# the same corpus, plus the per-call cost of an origin-rule test and a label-glob match.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${BENCH_BUILD_DIR:-$top/build-bench}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVEL_BUILD_TESTS=OFF \
  -DTOVEL_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target url_bench > /dev/null
report=$(mktemp)
trap 'rm -f "$report"' EXIT
"$build/bench/url/url_bench" --benchmark_min_time=1 --benchmark_format=json \
  --benchmark_out="$report" --benchmark_out_format=json > /dev/null
node "$here/node_bench.js" "$here/corpus.txt" "$report"
