// The count of the user's regional changes, read inline by the settings on
// every conversion (regionalChangeCount in qor/services.h for the others).
#pragma once

#include <atomic>
#include <cstdint>

namespace qor {

extern std::atomic<uint64_t> regionalChanges;

}  // namespace qor
