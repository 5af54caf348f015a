// The desktop's windows as the Linux platform sees them: none. The handles the
// members pass are the host's own; with no window system behind them a
// message is answered 0 by nobody, no dialog is ever found, nothing is moved
// and no timer runs. A host that shows real windows installs a platform that
// reaches them.
#include "qor/host.h"
#include "qor/platform.h"

namespace qor {

int32_t Platform::sendMessage(int32_t, int32_t, int32_t, int32_t) { return 0; }

bool Platform::setWindowPos(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return false;
}

int32_t Platform::findWindow(const Text&, const std::optional<Text>&) { return 0; }

bool Platform::setForegroundWindow(int32_t) { return false; }

bool Platform::killTimer(int32_t, int32_t) { return false; }

// The display most desktops have, at the 96 dots per inch Windows assumes.
std::shared_ptr<HostObject> Platform::screen() {
  constexpr int32_t kTwipsPerPixel = 15;
  auto s = std::make_shared<PropertyBag>();
  s->set(u"Width", Variant(int32_t{1920 * kTwipsPerPixel}));
  s->set(u"Height", Variant(int32_t{1080 * kTwipsPerPixel}));
  s->set(u"TwipsPerPixelX", Variant(kTwipsPerPixel));
  s->set(u"TwipsPerPixelY", Variant(kTwipsPerPixel));
  return s;
}

}  // namespace qor
