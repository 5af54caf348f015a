#!/usr/bin/env bash
# Instructions per call of Is_CFTest, Get_CheckPI and BCheck_EAN and of the
# plain byte-string loop doing the same arithmetic, counted by callgrind (a
# run of N calls less a run of none), and the ratio; the goal is at most 3.
#   bench/validation_cost.sh [build dir] [N]
set -euo pipefail
dir=${1:-build}; n=${2:-100000}
prog="$dir/bench/bench_validation_cost"
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$prog" "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
printf '%-12s %10s %10s %6s\n' member member plain ratio
for c in Is_CFTest Get_CheckPI BCheck_EAN; do
  m0=$(count "$c" member 0); m=$(count "$c" member "$n")
  p0=$(count "$c" plain 0); p=$(count "$c" plain "$n")
  awk -v c="$c" -v m=$(( (m - m0) / n )) -v p=$(( (p - p0) / n )) \
    'BEGIN { printf "%-12s %10d %10d %6.2f\n", c, m, p, m / p }'
done
