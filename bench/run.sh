#!/usr/bin/env bash
# Runs every benchmark, pinned to one core, and prints the medians of five repetitions.
# Usage: bash bench/run.sh [build folder, default build] [extra Google Benchmark flags...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
shift || true
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "${BENCH_CORE:-2}")
fi
for exe in cartelio_page_bench cartelio_file_bench cartelio_bench cartelio_text_bench; do
  path=$build/bench/$exe
  [[ -x $path ]] || { echo "missing $path: build first (cmake --build $build)" >&2; exit 1; }
  echo "== $exe"
  # A filter may match nothing in one of the programs: go on with the others.
  "${pin[@]}" "$path" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_display_aggregates_only=true "$@" 2> >(grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' >&2) |
    grep -v '_mean\|_stddev\|_cv' || true
done
