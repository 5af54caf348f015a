#!/usr/bin/env bash
# The main job: set up, build the library and the tool (not the tests and
# benchmarks, so that it is quick on a small machine), and show a few calls
# of the qor tool, one call at a time and in batch mode.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -- libqor.so qor_static qor_tool  # the shared library by its file: "qor" is the tool
# The Qt example, where Qt 6 was found.
if ninja -C build -t query qor_fatture >/dev/null 2>&1; then ninja -C build qor_fatture; fi

export QOR_PREFIX=${QOR_PREFIX:-$(mktemp -d)}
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
