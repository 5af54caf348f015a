#!/usr/bin/env bash
# The large run of the settings under concurrency: P qor --batch processes at
# once (8 by default), each saving K distinct keys (1000) with
# SAVEPrivateString into one INI file and K values with SAVERegString into
# the settings store, in a prefix of its own. Then one batch reads every key
# and value back, the INI file is checked line by line and the registry by
# SQLite's integrity check. Prints the times and "ok", or what was lost.
#   bench/settings_concurrency.sh [build dir] [P] [K]
set -euo pipefail
dir=${1:-build}; procs=${2:-8}; keys=${3:-1000}
tool="$(cd "$dir" && pwd)/qor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QOR_PREFIX="$work/prefix"

for p in $(seq 0 $((procs - 1))); do
  for k in $(seq 0 $((keys - 1))); do
    printf '["SAVEPrivateString","Dati","p%dk%d","valore p%dk%d","condiviso.ini"]\n' $p $k $p $k
    printf '["SAVERegString","Dati","p%dk%d","valore p%dk%d","Condiviso"]\n' $p $k $p $k
  done > "$work/in$p"
done
# The prefix is made first, so that the run times the writes alone.
"$tool" GetWindowsBit >/dev/null

start=$(date +%s.%N)
for p in $(seq 0 $((procs - 1))); do
  "$tool" --batch < "$work/in$p" > "$work/out$p" &
done
wait
end=$(date +%s.%N)
writes=$((procs * keys))
awk -v s="$start" -v e="$end" -v n="$writes" -v p="$procs" \
  'BEGIN { printf "%d processes, %d INI keys and %d registry values: %.1f s (%.2f ms a key and value pair)\n", p, n, n, e - s, (e - s) * 1000 / n }'

failed=$(cat "$work"/out* | grep -vc '^{"result":[-]\?1,' || true)
for p in $(seq 0 $((procs - 1))); do
  for k in $(seq 0 $((keys - 1))); do
    printf '["LOADPrivateString","Dati","p%dk%d","-","condiviso.ini"]\n' $p $k
    printf '["LOADRegString","Dati","p%dk%d","-","Condiviso"]\n' $p $k
  done
done > "$work/reads"
start=$(date +%s.%N)
"$tool" --batch < "$work/reads" > "$work/answers"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n=$((2 * writes)) \
  'BEGIN { printf "read back %d settings in one batch: %.1f s\n", n, e - s }'

# Each key twice, once for the INI file and once for the store.
for p in $(seq 0 $((procs - 1))); do
  for k in $(seq 0 $((keys - 1))); do printf 'p%dk%d\np%dk%d\n' $p $k $p $k; done
done > "$work/expected"
lost=$(paste "$work/expected" "$work/answers" | awk -F'\t' '
  index($2, "{\"result\":\"valore " $1 "\"") != 1 { n++ } END { print n + 0 }')
ini="$QOR_PREFIX/drive_c/windows/condiviso.ini"
lines=$(tail -n +2 "$ini" | grep -c $'^p[0-9]*k[0-9]*=valore p[0-9]*k[0-9]*\r$' || true)
integrity=$(sqlite3 "$QOR_PREFIX/registry.db" 'PRAGMA integrity_check')
echo "writes refused: $failed; settings not read back: $lost; INI key lines: $lines of $writes; registry: $integrity"
[ "$failed" = 0 ] && [ "$lost" = 0 ] && [ "$lines" = "$writes" ] && [ "$integrity" = ok ] && echo ok
