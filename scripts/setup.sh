#!/usr/bin/env bash
# Installs from Debian's archive what is needed and missing. Runs as root or
# through sudo.
#   scripts/setup.sh           the library and the tool
#   scripts/setup.sh --tests   also the tests, the benchmarks and their peers
# libclang-rt-14-dev holds libFuzzer's data provider header, with which the
# tests replay the kept fuzz inputs; the fuzz targets themselves also need
# clang, which is not part of the two commands. man-db reads the manual page
# in its test. qt6-base-dev builds the Qt adapter and its example, which
# draws with the fonts-dejavu-core font; the Qt tests run on Qt's offscreen
# platform, or on the virtual X display of xvfb (xvfb-run needs xauth).
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsqlite3-dev libcurl4-openssl-dev qt6-base-dev fonts-dejavu-core)
# The Python package (its headers) and its Dask runner.
packages+=(python3-dev python3-distributed)
case ${1:-} in
  "") ;;
  --tests)
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3-num2words python3-stdnum libsimdjson-dev
               libclang-rt-14-dev man-db xvfb xauth)
    # The bindings' tests: pytest, and Mono's compiler and run-time for the .NET wrapper's.
    packages+=(python3-pytest mono-mcs mono-runtime) ;;
  *) echo "usage: scripts/setup.sh [--tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
