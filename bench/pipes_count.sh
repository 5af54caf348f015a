#!/usr/bin/env bash
# Instructions per call of GetPipeStr (last field), PipeCount and PipeQuale
# (a value not there) at 10 to 30,000 fields, counted by callgrind (a run of
# N calls less a run of none), and the growth from one size to the next
# (ten times the fields, or three times from 10,000 to 30,000).
#   bench/pipes_count.sh [build dir] [N]
set -euo pipefail
dir=${1:-build}; n=${2:-20}
prog="$dir/bench/bench_pipes_count"
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$prog" "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
printf '%-11s %7s %13s %9s %8s\n' member fields instructions per-field growth
for m in GetPipeStr PipeCount PipeQuale; do
  prev=0; prevf=0
  for f in 10 100 1000 10000 30000; do
    c0=$(count "$m" "$f" 0); c=$(count "$m" "$f" "$n")
    per=$(( (c - c0) / n ))
    awk -v m="$m" -v f="$f" -v per="$per" -v prev="$prev" -v pf="$prevf" 'BEGIN {
      g = prev ? sprintf("%.2f", per / prev) : "-";
      printf "%-11s %7d %13d %9.1f %8s\n", m, f, per, per / f, g }'
    prev=$per; prevf=$f
  done
done
