#!/usr/bin/env bash
# Sets up, then builds and runs the whole suite twice: the normal build and
# the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
export QOR_PREFIX=$(mktemp -d)
trap 'rm -rf "$QOR_PREFIX"' EXIT

scripts/build.sh build -DQOR_TESTS=ON -DQOR_BENCH=ON -DQOR_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/build.sh build-asan -DQOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQOR_TESTS=ON -DQOR_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ThreadSanitizer: many objects on several threads at once, and the call path
# they share (the threads, dispatch and frame tests only, so the build stays short).
scripts/build.sh build-tsan -DQOR_TSAN=ON -DCMAKE_BUILD_TYPE=Debug -DQOR_TESTS=ON -DQOR_BENCH=OFF -DQOR_WERROR=ON -- qor_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '^(fuzz_replay\.|layers$|install\.)'
