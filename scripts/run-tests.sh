#!/usr/bin/env bash
# Sets up, then builds and runs the whole suite twice: the normal build and
# the AddressSanitizer + UndefinedBehaviorSanitizer build.
#   scripts/run-tests.sh [-j N]     (or QOR_JOBS=N; default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
scripts/setup.sh --tests
export QOR_PREFIX=$(mktemp -d)
trap 'rm -rf "$QOR_PREFIX"' EXIT

scripts/build.sh build -DQOR_TESTS=ON -DQOR_BENCH=ON -DQOR_WERROR=ON -- -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh build-asan -DQOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQOR_TESTS=ON -DQOR_WERROR=ON -- -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ThreadSanitizer: many objects on several threads at once, and the call path
# they share (the threads, dispatch and frame tests only, so the build stays short).
scripts/build.sh build-tsan -DQOR_TSAN=ON -DCMAKE_BUILD_TYPE=Debug -DQOR_TESTS=ON -DQOR_BENCH=OFF -DQOR_WERROR=ON -- -j "$jobs" qor_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '^(fuzz_replay\.|layers$|install\.)'

# Each fuzz target for a minute, where clang is there (inputs that fail are
# saved in build-fuzz/ as crash-*, leak-*, timeout-* or oom-*).
if command -v clang++ >/dev/null 2>&1; then
  scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DQOR_FUZZ=ON -DQOR_TESTS=OFF -DQOR_BENCH=OFF
  for target in build-fuzz/fuzz/fuzz_*; do
    name=$(basename "$target")
    mkdir -p "build-fuzz/corpus/$name"
    options=(-max_total_time=60 -artifact_prefix=build-fuzz/)
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    inputs=("build-fuzz/corpus/$name")
    [ -d "fuzz/seeds/$name" ] && inputs+=("fuzz/seeds/$name")
    "$target" "${options[@]}" "${inputs[@]}"
  done
fi
