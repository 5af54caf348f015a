// Cleaning steps the members use among themselves and the hosts never call.
#pragma once

#include "qor/automation.h"

namespace qor {

// The text form of S with every NUL dropped together with the character
// after it: clears the NUL padding of texts assembled from fixed-size system
// buffers.
Text NoNul(const Variant& S);

}  // namespace qor
