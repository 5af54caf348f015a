#!/usr/bin/env bash
# What one one-shot call of the tool costs from exec to exit, against a C++
# main linked with libstdc++ and libsqlite3 that prints one line: callgrind
# totals (loader, relocations, static set-up and the call), and the ratio.
#   bench/startup.sh [build dir]
# Goal: at most 1.3.
set -euo pipefail
dir=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/hello.cpp" <<'CPP'
#include <sqlite3.h>
#include <iostream>
int main() { std::cout << "   ab" << '\n'; return sqlite3_libversion_number() > 0 ? 0 : 1; }
CPP
c++ -O2 "$work/hello.cpp" -o "$work/hello" -lsqlite3
count() {
  QOR_PREFIX="$work/prefix" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
bare=$(count "$work/hello")
tool=$(count "$dir/qor" MettiInCentro ab 5)
awk -v b="$bare" -v t="$tool" 'BEGIN {
  r = t / b
  printf "%-32s %12d\n%-32s %12d\n%-32s %12.2f  goal <= 1.30: %s\n", "C++ main with sqlite3, one line", b,
         "qor MettiInCentro ab 5", t, "ratio", r, (r <= 1.30 ? "met" : "missed")
}'
