// What the shared library exports. The library is built with hidden
// visibility: only what carries QOR_API (the public classes and functions of
// these headers) is seen by a program linking libqor.so; everything else stays
// the library's own. In the static library the mark changes nothing.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define QOR_API __attribute__((visibility("default")))
// A private member of an exported class that stays the library's own.
#define QOR_LOCAL __attribute__((visibility("hidden")))
#else
#define QOR_API
#define QOR_LOCAL
#endif
