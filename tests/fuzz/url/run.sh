#!/usr/bin/env bash
# Builds the URL fuzz targets with clang and runs one of them.
#   tests/fuzz/url/run.sh [url_parser_fuzz|url_pattern_fuzz] [seconds] [extra libFuzzer flags]
# The corpus grows in build-fuzz/corpus/<target>, seeded from the conformance data.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
target=${1:-url_parser_fuzz}
seconds=${2:-600}
shift $(( $# > 2 ? 2 : $# )) || true
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
cxx=${FUZZ_CXX:-$(command -v clang++-16 || command -v clang++)}
cc=${FUZZ_CC:-$(command -v clang-16 || command -v clang)}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" -DTOVEL_BUILD_FUZZ=ON \
  -DTOVEL_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" --target "$target"
corpus=$build/corpus/$target
mkdir -p "$corpus"
if [ -z "$(ls -A "$corpus")" ]; then
  python3 - "$top/tests/data/wpt" "$corpus" <<'PY'
import json, sys, hashlib, pathlib
data, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
seeds = set()
for case in json.loads((data / "urltestdata.json").read_text()):
    if isinstance(case, dict):
        seeds.add(case["input"])
        if case.get("base"):
            seeds.add(case["base"] + "\n" + case["input"])
for case in json.loads((data / "urlpatterntestdata.json").read_text()):
    if case.get("pattern") and isinstance(case["pattern"][0], str):
        seeds.add(case["pattern"][0] + "\n" + "https://www.tovel.example/a?b#c")
for seed in seeds:
    raw = seed.encode("utf-8", "surrogatepass")
    (out / hashlib.sha1(raw).hexdigest()).write_bytes(raw)
PY
fi
exec "$build/tests/fuzz/url/$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
  -print_final_stats=1 "$@" "$corpus"
