#!/usr/bin/env bash
# Builds Cartelio and runs every test.
# With CI=true, or CARTELIO_FULL_CHECK=1 on a developer's machine, it then also runs the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh)
# and a short fuzz pass of every fuzz target (fuzz/run.sh, FUZZ_SECONDS each, default 30).
# Exits non-zero when anything fails; the normal suite's summary is printed last.
set -euo pipefail
cd "$(dirname "$0")/.."
full=0
if [ "${CI:-}" = true ] || [ "${CARTELIO_FULL_CHECK:-0}" = 1 ]; then
  full=1
fi
if [ "$full" = 1 ]; then
  CARTELIO_DEPS_FUZZ=1 bash scripts/deps.sh
else
  bash scripts/deps.sh
fi
build=${CARTELIO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 2>&1 | tee "$log" || status=1

if [ "$full" = 1 ]; then
  echo "== Sanitizer suite (build-asan), ${SECONDS} s in"
  bash scripts/sanitize.sh || { echo "sanitizer suite FAILED"; status=1; }
  echo "== Fuzz pass (build-fuzz), ${SECONDS} s in"
  bash fuzz/run.sh "${FUZZ_SECONDS:-30}" || { echo "fuzz pass FAILED"; status=1; }
  echo "== Done in ${SECONDS} s. Normal suite:"
  grep -E '^[0-9]+% tests passed' "$log" || true
  grep -E '^Total Test time' "$log" || true
fi
exit "$status"
