#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded time.
#   fuzz/run.sh [seconds per target, default 30] [target...]
# FUZZ_JOBS=N runs N targets at once (default 1, one after the other). New inputs go to
# build-fuzz/corpus/<target>; the seeds in fuzz/corpus/<target> are only read. Logs are
# in build-fuzz/logs/<target>.log; a crash, leak, timeout or sanitizer report leaves its
# input in build-fuzz/artifacts/<target>/ and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
build=${CARTELIO_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-1}
all=(fuzz_ini fuzz_holidays fuzz_favourites fuzz_textfile fuzz_picture fuzz_workpayload fuzz_heif fuzz_jxl)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCARTELIO_FUZZ=ON -DCARTELIO_BUILD_TESTS=OFF -DCARTELIO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# Input size: the text and holiday readers have limits past the default 4096 bytes.
max_len() {
  case "$1" in
    fuzz_textfile) echo 40000 ;;
    fuzz_holidays) echo 8192 ;;
    fuzz_picture | fuzz_heif | fuzz_jxl) echo 16384 ;;
    fuzz_workpayload) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

# Limits for every target: 10 s an input and 2 GiB of memory, for the process and for any one
# allocation. The fuzz build takes pictures of at most 16 megapixels (kMaxPicturePixels), so
# that whatever an input may legitimately cost (fuzz/README.md: 8 bytes a pixel, plus 8 for a
# CMYK JPEG's coefficients) fits well within them: an input past them is a finding.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The work payload target draws text: the suppressions of Qt's font caches match only full
# allocation stacks, which the fast unwinder does not give through Qt's frames.
asan_options() {
  case "$1" in
    fuzz_workpayload) echo "$ASAN_OPTIONS:fast_unwind_on_malloc=0" ;;
    *) echo "$ASAN_OPTIONS" ;;
  esac
}

run_one() {
  local target=$1 work="$build/corpus/$1" artifacts="$build/artifacts/$1/"
  mkdir -p "$work" "$artifacts" "$build/logs"
  ASAN_OPTIONS=$(asan_options "$target") "$build/fuzz/$target" "$work" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" >"$build/logs/$target.log" 2>&1
}

failed=()
pids=()
names=()
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "fuzz: $name: $(grep -E '^(stat::number_of_executed_units|#[0-9]+.*DONE)' "$build/logs/$name.log" | tr '\n' ' ')"
  else
    echo "fuzz: $name FAILED (see $build/logs/$name.log)"
    tail -n 40 "$build/logs/$name.log"
    failed+=("$name")
  fi
}
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=("$!")
  names+=("$target")
  [ ${#pids[@]} -lt "$jobs" ] || wait_one
done
while [ ${#pids[@]} -gt 0 ]; do wait_one; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, no finding"
