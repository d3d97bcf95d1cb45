#!/usr/bin/env bash
# Builds the URL fuzz targets with clang and runs one of them; tests/fuzz/run.sh does the work.
#   tests/fuzz/url/run.sh [url_parser_fuzz|url_pattern_fuzz] [seconds] [extra libFuzzer flags]
# The corpus grows in build-fuzz/corpus/<target>, seeded from the conformance data.
set -euo pipefail
exec "$(dirname "$0")/../run.sh" "${1:-url_parser_fuzz}" "${@:2}"
