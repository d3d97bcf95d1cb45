#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs them.
#   tests/fuzz/run.sh TARGET [SECONDS] [libFuzzer flags]   fuzzes one target, 600 s by default
#   tests/fuzz/run.sh --list                                the targets
#   tests/fuzz/run.sh --smoke                               builds every target and runs each
#                                                           over its seeds and 5000 more inputs
# A target's corpus grows in build-fuzz/corpus/<target>, seeded by seeds.py while it is empty;
# its crashes are written to build-fuzz/crashes/<target>/. FUZZ_BUILD_DIR, FUZZ_CXX and FUZZ_CC
# override the build folder and the compilers; CMAKE_BUILD_PARALLEL_LEVEL the build's jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
cxx=${FUZZ_CXX:-$(command -v clang++-16 || command -v clang++)}
cc=${FUZZ_CC:-$(command -v clang-16 || command -v clang)}

# Each target, as "folder/name", from the folders' build files.
targets() {
  grep -o 'tovel_fuzz_target([a-z0-9_]*' "$here"/*/CMakeLists.txt |
    sed -e "s|^$here/||" -e 's|/CMakeLists.txt:tovel_fuzz_target(|/|'
}

# Once: later builds re-run CMake by themselves when a build file changes.
configure() {
  [ -f "$build/build.ninja" ] && return
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" -DTOVEL_WERROR=ON \
    -DTOVEL_BUILD_FUZZ=ON -DTOVEL_BUILD_TESTS=ON -DTOVEL_BUILD_BENCH=OFF > /dev/null
}

case "${1:-}" in
  --list)
    targets | sed 's|.*/||'
    exit 0
    ;;
  --smoke)
    configure
    cmake --build "$build" --target tovel_fuzz
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for target in $(targets); do
      name=${target#*/}
      python3 "$here/seeds.py" "$name" "$scratch/$name"
      # A fixed seed keeps the run the same from one build of a tree to the next.
      "$build/tests/fuzz/$target" -seed=1 -runs=5000 -max_len=4096 \
        -artifact_prefix="$scratch/" "$scratch/$name" > "$scratch/$name.log" 2>&1 || {
        cat "$scratch/$name.log" >&2
        echo "fuzz smoke run failed: $name" >&2
        exit 1
      }
    done
    exit 0
    ;;
  '' | -*)
    echo "usage: $0 TARGET [SECONDS] [libFuzzer flags] | --list | --smoke" >&2
    exit 2
    ;;
esac

name=$1
seconds=${2:-600}
shift $(($# > 2 ? 2 : $#))
target=$(targets | grep -x "[a-z0-9_]*/$name") || {
  echo "no fuzz target $name; the targets: $(targets | sed 's|.*/||' | tr '\n' ' ')" >&2
  exit 2
}
configure
cmake --build "$build" --target "$name"
corpus=$build/corpus/$name
crashes=$build/crashes/$name
mkdir -p "$corpus" "$crashes"
if [ -z "$(ls -A "$corpus")" ]; then
  python3 "$here/seeds.py" "$name" "$corpus"
fi
exec "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$crashes/" "$@" "$corpus"
