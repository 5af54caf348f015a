/*
 * Fixes two glibc malloc thresholds, once per process, except one whose name appears in
 * GLIBC_TUNABLES.
 */
#include "heap.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qor::tool {

void keepLargeBlocks() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const auto userSet = [&](const char* name) { return tunables && std::strstr(tunables, name); };
    // Setting either threshold also turns off glibc's dynamic adjustment of both.
    if (!userSet("glibc.malloc.mmap_threshold")) mallopt(M_MMAP_THRESHOLD, 8 << 20);
    if (!userSet("glibc.malloc.trim_threshold")) mallopt(M_TRIM_THRESHOLD, 16 << 20);
  });
}

}  // namespace qor::tool
