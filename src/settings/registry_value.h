// The value reader behind ReadRegistryValue, on a registry the caller has
// already looked up: the settings store reads its value and then asks the same
// registry whether the version facts it keeps are still true.
#pragma once

#include "qor/platform.h"

namespace qor {

// The value's data as text (a REG_DWORD as "&h" and its hex digits), read
// through the 8-bit interface; false when missing, unreadable or over the
// original call's 1,024-byte buffer.
bool readRegistryValue(Registry& reg, int32_t KeyRoot, const Text& KeyName,
                       const Text& QueryValue, Text& Value);

}  // namespace qor
