#!/usr/bin/env bash
# Installs from Debian's archive whatever the build, the tests and the
# benchmarks need and is missing. Runs as root or through sudo.
# libclang-rt-14-dev holds libFuzzer's data provider header, with which the
# tests replay the kept fuzz inputs; the fuzz targets themselves also need
# clang, which is not part of the two commands.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsqlite3-dev libcurl4-openssl-dev python3-num2words python3-stdnum libsimdjson-dev
          libclang-rt-14-dev)
# The language bindings: the Python package (its headers, Dask, pytest) and
# the .NET wrapper's test (Mono's compiler and run-time).
packages+=(python3-dev python3-distributed python3-pytest mono-mcs mono-runtime)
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
