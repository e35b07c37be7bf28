#!/bin/bash
# Each step of cartelio_memory_bench in a process of its own, one after another (never two at
# once: a 250 MP step holds about 2.4 GB), for the sizes given (50 200 unless told).
#   bash bench/memory/steps.sh [build] [megapixels...]
build=${1:-build}
shift || true
sizes=${*:-50 200}
for mp in $sizes; do
    for step in 0 1 2 3 4 5 6 7; do
        "$build/bench/cartelio_memory_bench" --benchmark_filter="mp:$mp/step:$step/" 2>/dev/null | grep '^BM_'
    done
done
