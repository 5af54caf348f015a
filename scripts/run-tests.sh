#!/usr/bin/env bash
# Sets up, then builds and runs the whole suite: the normal build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build and the ThreadSanitizer
# build of the threads tests; then each fuzz target for a minute where clang
# is there. The last line counts the tests of the three runs.
#   scripts/run-tests.sh [-j N]     (or QOR_JOBS=N; default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
scripts/setup.sh --tests
export QOR_PREFIX=$(mktemp -d)
trap 'rm -rf "$QOR_PREFIX"' EXIT

# ctest with its output shown and its summary line added to the totals.
passed=0
runTests() {
  local log
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  rm -f "$log"
  local total=${summary##* }
  passed=$((passed + total))
}

scripts/build.sh build -DQOR_TESTS=ON -DQOR_BENCH=ON -DQOR_WERROR=ON -- -j "$jobs"
runTests ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh build-asan -DQOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQOR_TESTS=ON -DQOR_WERROR=ON -- -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  runTests ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ThreadSanitizer: many objects on several threads at once, and the call path
# they share (the threads, dispatch and frame tests only, so the build stays short).
scripts/build.sh build-tsan -DQOR_TSAN=ON -DCMAKE_BUILD_TYPE=Debug -DQOR_TESTS=ON -DQOR_BENCH=OFF -DQOR_WERROR=ON -- -j "$jobs" qor_tests
TSAN_OPTIONS=halt_on_error=1 runTests ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '^(fuzz_replay\.|layers$|install\.)'

# Each fuzz target for a minute, where clang is there (inputs that fail are
# saved in build-fuzz/ as crash-*, leak-*, timeout-* or oom-*; each run's
# output is in build-fuzz/NAME.log, shown only when it finds a fault).
if command -v clang++ >/dev/null 2>&1; then
  scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DQOR_FUZZ=ON -DQOR_TESTS=OFF -DQOR_BENCH=OFF -- -j "$jobs"
  for target in build-fuzz/fuzz/fuzz_*; do
    name=$(basename "$target")
    mkdir -p "build-fuzz/corpus/$name"
    options=(-max_total_time=60 -artifact_prefix=build-fuzz/)
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    inputs=("build-fuzz/corpus/$name")
    [ -d "fuzz/seeds/$name" ] && inputs+=("fuzz/seeds/$name")
    if ! "$target" "${options[@]}" "${inputs[@]}" > "build-fuzz/$name.log" 2>&1; then
      tail -n 60 "build-fuzz/$name.log"
      echo "$name: a fault was found (build-fuzz/$name.log)" >&2
      exit 1
    fi
    echo "$name: $(grep -Eo 'Done [0-9]+ runs' "build-fuzz/$name.log" | tail -1), no fault"
  done
fi

# The totals, as test runners close (the three ctest runs; a failure stopped the script above).
echo "tests: $passed passed, 0 failed"
