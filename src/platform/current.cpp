// The platform of the process: the Linux one unless the host installed its
// own (a toolkit's dialogs, a test's recording double).
#include <atomic>

#include "qor/platform.h"

namespace qor {

namespace {

std::atomic<Platform*> installed{nullptr};

Platform& linuxPlatform() {
  static LinuxPlatform platform;
  return platform;
}

}  // namespace

Platform& currentPlatform() {
  Platform* p = installed.load(std::memory_order_acquire);
  return p ? *p : linuxPlatform();
}

void setCurrentPlatform(Platform* p) { installed.store(p, std::memory_order_release); }

namespace {

// The conversions' clock and the user's regional changes are those of the
// current platform, whichever it is when they ask.
class CurrentPlatformServices final : public SystemServices {
 public:
  double now() override { return currentPlatform().now(); }
  std::vector<std::pair<Text, Text>> userRegionalFields() override {
    return currentPlatform().userRegionalFields();
  }
};

CurrentPlatformServices currentServices;
const bool installedServices = (setDefaultServices(&currentServices), true);

}  // namespace

}  // namespace qor
