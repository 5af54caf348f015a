#!/usr/bin/env bash
# Every benchmark goal written beside a figure, held to that figure: each goal
# printed as met or missed, and the exit status 1 when one is missed.
# Instruction counts (callgrind) do not wobble and are taken once; timed
# figures are taken REPEATS times (default 5) and their median held to the
# goal, the machine's load making any single run a poor witness. A peer that
# is not installed leaves its goals unmeasured, which is not a miss.
#   bench/goals.sh [build dir] [repeats]
# For people and for the notes of speed work; not part of .ci/run (it takes
# a few minutes and needs a quiet machine to mean anything).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-build}; repeats=${2:-5}
python=/usr/bin/python3
missed=0

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# goal WHAT FIGURE OP LIMIT [NOTE]: one line, met or missed (OP is <= or >=).
goal() {
  local verdict
  verdict=$(awk -v f="$2" -v op="$3" -v l="$4" 'BEGIN { print ((op == "<=" ? f <= l : f >= l) ? "met" : "MISSED") }')
  [ "$verdict" = met ] || missed=1
  printf '%-54s %8s  %2s %-6s %-7s %s\n' "$1" "$2" "$3" "$4" "$verdict" "${5:-}"
}
unmeasured() { printf '%-54s %8s  %-9s %-7s %s\n' "$1" - "" "-" "$2"; }

printf '%-54s %8s  %-9s %-7s %s\n' goal figure limit verdict how
# ---------------------------------------------------------------- validators
while read -r member m p ratio; do
  goal "$member instructions / the plain loop's" "$ratio" "<=" 3 "callgrind, $m against $p a call"
done < <("$here/validation_cost.sh" "$dir" | tail -n +2)

json=$(mktemp); trap 'rm -f "$json"' EXIT
"$dir/bench/bench_validation_bench" --benchmark_repetitions="$repeats" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 --benchmark_format=json >"$json" 2>/dev/null
while read -r name ratio; do
  goal "$name time / the plain loop's" "$ratio" "<=" 3 "median of $repeats"
done < <("$python" - "$json" <<'EOF'
import json, sys
runs = {b['run_name']: b['real_time'] for b in json.load(open(sys.argv[1]))['benchmarks']
        if b.get('aggregate_name') == 'median'}
for name, plain in (('IsCFTest', 'IsCFTestPlainLoop'), ('GetCheckPI', 'GetCheckPIPlainLoop'),
                    ('BCheckEAN', 'BCheckEANPlainLoop')):
    print(name, '%.2f' % (runs[name] / runs[plain]))
EOF
)

# ---------------------------------------------------------------- peers
ratios=(); batch=()
for ((i = 0; i < repeats; i++)); do
  out=$("$dir/bench/bench_validation_peer")
  r=$(sed -n 's/^ *all .* \([0-9.][0-9.]*\) *(goal.*/\1/p' <<<"$out")
  b=$(sed -n 's/.*qor --batch is \([0-9.]*\) times faster.*/\1/p' <<<"$out")
  [ -n "$r" ] && ratios+=("$r"); [ -n "$b" ] && batch+=("$b")
done
if [ ${#ratios[@]} -gt 0 ]; then
  goal "identifier checks, times faster than python3-stdnum" "$(median "${ratios[@]}")" ">=" 50 "median of ${ratios[*]}"
  goal "qor --batch Is_CFTest, times faster than stdnum" "$(median "${batch[@]}")" ">=" 20 "median of ${batch[*]}"
else
  unmeasured "identifier checks against python3-stdnum" "python3-stdnum not installed"
fi

ratios=()
for ((i = 0; i < repeats; i++)); do
  r=$("$dir/bench/bench_num2let_peer" | sed -n 's/.*qor is \([0-9.]*\) times faster.*/\1/p')
  [ -n "$r" ] && ratios+=("$r")
done
if [ ${#ratios[@]} -gt 0 ]; then
  goal "Num2Let, times faster than python3-num2words" "$(median "${ratios[@]}")" ">=" 100 "median of ${ratios[*]}"
else
  unmeasured "Num2Let against python3-num2words" "python3-num2words not installed"
fi

# ---------------------------------------------------------------- long texts
# Through the batch, as a host runs them: every member held to 11 for ten
# times the input. Called directly, the same, except SostPipeStr, which is one
# copy of the record and grows as a bare copy of the same bytes does (the
# caches, not the input: a bare copy grows about 20 times here); it is held to
# the bare copy's time at a million characters instead.
declare -A growth=() viaBatch=()
copyShare=()
for ((i = 0; i < repeats; i++)); do
  declare -A at1m=()
  while read -r member _ big ratio _; do
    growth[$member]+="$ratio "; at1m[$member]=$big
  done < <("$dir/bench/bench_long_text_scaling" | tail -n +2)
  copyShare+=("$(awk -v a="${at1m[SostPipeStr]}" -v b="${at1m[BareCopy]}" 'BEGIN { printf "%.2f", a / b }')")
  while read -r member _ _ ratio _; do
    viaBatch[$member]+="$ratio "
  done < <("$dir/bench/bench_batch_pipe" --long | tail -n +2)
  unset at1m
done
for member in $(printf '%s\n' "${!viaBatch[@]}" | sort); do
  [ "$member" = BarePasses ] && continue
  # shellcheck disable=SC2086
  goal "qor --batch $member, 1,000,000 characters / 100,000" "$(median ${viaBatch[$member]})" "<=" 11 "median of ${viaBatch[$member]% }"
done
# shellcheck disable=SC2086
printf '%-54s %8s  %-9s %-7s %s\n' "(SostPipeStr's data moved bare, 1M / 100k)" "$(median ${viaBatch[BarePasses]})" "" peer \
  "median of ${viaBatch[BarePasses]% }: the caches' own growth"

for member in $(printf '%s\n' "${!growth[@]}" | sort); do
  case $member in BareCopy | SostPipeStr) continue ;; esac
  # shellcheck disable=SC2086
  goal "$member, 1,000,000 characters against 100,000" "$(median ${growth[$member]})" "<=" 11 "median of ${growth[$member]% }"
done
# shellcheck disable=SC2086
goal "SostPipeStr at 1,000,000 characters / a bare copy" "$(median "${copyShare[@]}")" "<=" 1.1 \
  "median of ${copyShare[*]}; it grows $(median ${growth[SostPipeStr]}), the copy $(median ${growth[BareCopy]})"

# ---------------------------------------------------------------- start-up
ratio=$("$here/startup.sh" "$dir" | sed -n 's/^ratio *\([0-9.]*\).*/\1/p')
goal "one-shot qor call / a C++ main with SQLite" "$ratio" "<=" 1.3 "callgrind, exec to exit"

# ---------------------------------------------------------------- the batch on threads
declare -A share=()
for ((i = 0; i < repeats; i++)); do
  while read -r jobs part; do
    share[$jobs]+="$part "
  done < <("$dir/bench/bench_batch_pipe" --jobs | sed -n 's/^ *--jobs \([0-9]*\):.*, \([0-9.]*\) of .* threads.*/\1 \2/p')
done
for jobs in 2 4 8; do
  # shellcheck disable=SC2086
  goal "qor --batch --jobs $jobs, speed over one thread's, per thread" "$(median ${share[$jobs]})" ">=" 0.7 "median of ${share[$jobs]% }"
done

# ---------------------------------------------------------------- settings and dates
# A store read against GetRegistryValue of the same value, the INI read of a
# 45 KB file against a 30-byte one, Dat2Str against the date writer of the
# same mask: each the median of the repeats' ratios.
json=$(mktemp)
"$dir/bench/bench_settings_bench" --benchmark_filter='RegistryRead(GetRegistryValue|LOADRegString)$|IniReadBySize/(30|45000)$' \
  --benchmark_repetitions="$repeats" --benchmark_min_time=0.2 --benchmark_format=json >"$json" 2>/dev/null
json2=$(mktemp)
"$dir/bench/bench_dates_bench" --benchmark_filter='^(Dat2Str|WriteDateYearMonthDay)$' \
  --benchmark_repetitions="$repeats" --benchmark_min_time=0.2 --benchmark_format=json >"$json2" 2>/dev/null
while IFS=$'\t' read -r what ratio limit; do
  goal "$what" "$ratio" "<=" "$limit" "median of $repeats"
done < <("$python" - "$json" "$json2" <<'EOF2'
import json, statistics, sys
runs = {}
for f in sys.argv[1:]:
    for b in json.load(open(f))["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b["real_time"])
def ratio(a, b):
    return statistics.median(x / y for x, y in zip(runs[a], runs[b]))
for what, a, b, limit in [
        ("LOADRegString / GetRegistryValue, time", "RegistryReadLOADRegString", "RegistryReadGetRegistryValue", 3),
        ("INI read of 45 KB / of 30 bytes, time", "IniReadBySize/45000", "IniReadBySize/30", 2),
        ("Dat2Str / the date writer of its mask, time", "Dat2Str", "WriteDateYearMonthDay", 1.5)]:
    print("%s\t%.2f\t%s" % (what, ratio(a, b), limit))
EOF2
)
rm -f "$json" "$json2"

# ---------------------------------------------------------------- record walks
# Ten times the fields may cost at most twelve times: from one size to the
# next the cost per field may grow at most 1.2 times.
while read -r member fields _ per growth; do
  if [ "$growth" != - ]; then
    goal "$member, growth of the cost a field, $was to $fields" \
      "$(awk -v a="$per" -v b="$prev" 'BEGIN { printf "%.2f", a / b }')" "<=" 1.2 "callgrind"
  fi
  prev=$per; was=$fields
done < <("$here/pipes_count.sh" "$dir" | tail -n +2)

exit $missed
