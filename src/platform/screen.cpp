// The screen the members measure forms against.
#include "qor/host.h"
#include "qor/platform.h"

namespace qor {

std::shared_ptr<HostObject> Platform::screen() {
  constexpr float kTwipsPerPixel = 15;  // 96 pixels to the inch
  auto s = std::make_shared<PropertyBag>();
  s->set(u"Width", Variant(1920 * kTwipsPerPixel));
  s->set(u"Height", Variant(1080 * kTwipsPerPixel));
  s->set(u"TwipsPerPixelX", Variant(kTwipsPerPixel));
  s->set(u"TwipsPerPixelY", Variant(kTwipsPerPixel));
  return s;
}

}  // namespace qor
