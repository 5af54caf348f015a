// The bytes of data/prefix.reg, compiled in by the build.
#pragma once

#include <cstddef>

namespace qor {
extern const unsigned char kPrefixSeed[];
extern const size_t kPrefixSeedSize;
}  // namespace qor
