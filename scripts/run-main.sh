#!/usr/bin/env bash
# The main job: set up what the library and the tool need, build them (not
# the tests and benchmarks, so that it is quick on a small machine) with
# the manual page and the completion, and show a few calls of the qor tool,
# one call at a time and in batch mode.
#   scripts/run-main.sh [-j N]      (or QOR_JOBS=N; default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
scripts/setup.sh
# The shared library by its file: "qor" is the tool.
scripts/build.sh build -DQOR_TESTS=OFF -DQOR_BENCH=OFF -- -j "$jobs" libqor.so qor_static qor_tool qor_manual
# The Qt example, where Qt 6 was found.
if ninja -C build -t query qor_fatture >/dev/null 2>&1; then ninja -C build -j "$jobs" qor_fatture; fi

# The calls get a prefix of their own, removed at the end, unless one is given.
if [ -z "${QOR_PREFIX:-}" ]; then
  QOR_PREFIX=$(mktemp -d)
  trap 'rm -rf "$QOR_PREFIX"' EXIT
fi
export QOR_PREFIX
show() { printf '$ %s\n' "$*"; "$@"; echo; }
show build/qor MettiInCentro ab 5
show build/qor --regional it-IT FmtNum 1234,5 10 2 -1
show build/qor --regional it-IT Num2Let 2500000,5
show build/qor --regional it-IT SostWord a-a-a-a a b 2 2
printf '%s\n' \
  '["MettiADes", 12.5, 6]' \
  '["PoniADes", "x", -1]' \
  '["FmtNum", 1234.5, 3, 2]' \
  '["CalcIVA", 0.625, 20]' \
  '["Giustif", "aa bb cc dd", 15]' \
  | { echo '$ build/qor --batch --regional it-IT <<calls'; build/qor --batch --regional it-IT; }
if [ -x build/examples/qt/fatture/fatture ]; then
  echo '$ QT_QPA_PLATFORM=offscreen build/examples/qt/fatture/fatture --screenshot build/fatture.png'
  QT_QPA_PLATFORM=offscreen build/examples/qt/fatture/fatture --screenshot build/fatture.png 2>/dev/null &&
    echo "the invoice form's picture: build/fatture.png"
fi
echo
echo "The manual: man -l build/qor.1"
