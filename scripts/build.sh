#!/usr/bin/env bash
# Configures and builds one tree:
#   scripts/build.sh DIR [cmake options...] [-- targets...]
# builds everything, or only the targets named after "--".
set -euo pipefail
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift  # the "--"
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "${options[@]}" >/dev/null
ninja -C "$dir" "$@"
