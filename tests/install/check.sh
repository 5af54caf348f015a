#!/usr/bin/env bash
# The installed package as programs using it see it:
#   check.sh BUILD_DIR CXX LIBDIR VERSION [FLAGS]
# installs the build into a scratch prefix, builds the consumer through
# find_package(qor) (shared and static) and through pkg-config, runs the three
# and the installed tool, compiles each installed header on its own, and
# checks that the shared library exports the public API only. FLAGS are the sanitizer flags the library was built with.
set -euo pipefail
build=$1 cxx=$2 libdir=$3 version=$4 flags=${5:-}
flags=${flags//;/ }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

cmake -S "$here/consumer" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DQOR_WANTED_VERSION="${version%.*}" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake" >/dev/null

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++20 $flags "$here/consumer/consumer.cpp" -o "$work/consumer_pkgconfig" \
  $(pkg-config --cflags --libs qor) -Wl,-rpath,"$(pkg-config --variable=libdir qor)"

expected=$(printf '%s\n' '[  12,5] 12,5' '[   ab]' 'MilleDueCentoTrentaQuattro/56' \
  '5 Invalid procedure call or argument' '[7,25  ] 7,25' \
  "438 Object doesn't support this property or method" "$version")
status=0
for program in "$work/cmake/consumer_shared" "$work/cmake/consumer_static" "$work/consumer_pkgconfig"; do
  got=$("$program")
  if [ "$got" != "$expected" ]; then
    printf '%s printed:\n%s\nexpected:\n%s\n' "${program##*/}" "$got" "$expected"
    status=1
  fi
done
# The shared consumers must run on the installed library, not the build's.
installed=$(readlink -f "$prefix/$libdir/libqor.so")
for program in "$work/cmake/consumer_shared" "$work/consumer_pkgconfig"; do
  loaded=$(ldd "$program" | sed -n 's/^\s*libqor\.so[^ ]* => \(.*\) (0x.*$/\1/p')
  if [ -z "$loaded" ] || [ "$(readlink -f "$loaded")" != "$installed" ]; then
    echo "${program##*/} does not load the installed libqor.so:"; ldd "$program"; status=1
  fi
done

got=$("$prefix/bin/qor" MettiInCentro ab 5)
[ "$got" = "  ab " ] || { printf 'installed qor printed [%s]\n' "$got"; status=1; }

# The manual page, the completion and the documents where their readers look.
for file in share/man/man1/qor.1 share/bash-completion/completions/qor \
            share/doc/qor/README.md share/doc/qor/LICENSE share/doc/qor/CHANGELOG.md; do
  [ -s "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done

# Every installed header compiles on its own.
for header in "$prefix"/include/qor/*.h; do
  if ! printf '#include "qor/%s"\n' "${header##*/}" |
      "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I"$prefix/include" -x c++ - ; then
    echo "qor/${header##*/} does not compile on its own"; status=1
  fi
done

# Every exported symbol is one of the library's own: C++ in qor::, the C ABI qor_*.
foreign=$(nm -D --defined-only -C "$prefix/$libdir/libqor.so" | cut -d' ' -f3- |
  grep -v -E '^((typeinfo|typeinfo name|vtable|VTT) for )?qor::|^qor_[a-z0-9_]+$' || true)
if [ -n "$foreign" ]; then
  printf 'exported besides the public API:\n%s\n' "$foreign"
  status=1
fi
exit $status
