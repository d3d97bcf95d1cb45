#!/usr/bin/env bash
# Builds the shell and the floor program and prints the start-up figures beside Chromium in app
# mode (needs root: the test site runs in a network namespace). Chromium and the NSS tool that
# lets it trust the test authority are the benchmark's own needs, installed here when missing,
# not with the application's packages. Arguments go to startup_bench.py (for example --runs 9).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build}
missing=()
for p in chromium libnss3-tools; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target tovel-pos startup_floor >/dev/null
exec python3 "$top/bench/startup/startup_bench.py" --shell "$build/src/program/tovel-pos" \
  --floor "$build/bench/startup/startup_floor" "$@"
