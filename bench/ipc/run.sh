#!/usr/bin/env bash
# Builds and runs the IPC round-trip benchmark under a private Xvfb display and session bus, with
# a throw-away home. Arguments: calls per kind (default 10000), runs (default 3). Each run prints
# its own figures; the machine is shared, so compare the ratios across runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target ipc_round_trip_bench >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
for run in $(seq "${2:-3}"); do
  echo "run $run"
  env HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/run" \
    xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
    "$build/bench/ipc/ipc_round_trip_bench" "${1:-10000}" 2> >(grep -v '^dbus-daemon\|^SpiRegistry' >&2)
done
