#!/usr/bin/env bash
# Instructions per call of each case of bench_call_cost, direct and by name,
# counted by callgrind (a run of N calls less a run of none), and the ratio.
#   bench/call_cost.sh [build dir] [N]
set -euo pipefail
dir=${1:-build}; n=${2:-20000}
prog="$dir/bench/bench_call_cost"
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$prog" "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
printf '%-14s %10s %10s %6s\n' case direct by-name ratio
for c in MettiADes AllineaDxZeri MettiInCentro FmtNum SostChar GetPipeStr; do
  d0=$(count "$c" direct 0); d=$(count "$c" direct "$n")
  b0=$(count "$c" name 0); b=$(count "$c" name "$n")
  awk -v c="$c" -v d=$(( (d - d0) / n )) -v b=$(( (b - b0) / n )) \
    'BEGIN { printf "%-14s %10d %10d %6.2f\n", c, d, b, b / d }'
done
