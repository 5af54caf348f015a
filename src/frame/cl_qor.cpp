#include "qor/cl_qor.h"

namespace qor {

Cl_QOR::Cl_QOR(Platform& platform) : Cl_QOR(platform, defaultSettings()) {}

Cl_QOR::Cl_QOR(Platform& platform, Settings& settings) : platform_(&platform), settings_(&settings) {
  Class_Initialize();
}

void Cl_QOR::BinInit() {}

// Entry 0 is "0000" so that a character that is not an upper-case hex digit
// (position 0 in "0123456789ABCDEF") also reads as four zeros; entry k is the
// four-bit form of k - 1.
void Cl_QOR::Class_Initialize() {
  const SettingsScope inForce(settings());
  nibbles_[0] = u"0000";
  for (int k = 1; k <= 16; ++k) {
    int v = k - 1;
    Text& t = nibbles_[static_cast<size_t>(k)];
    t.resize(4);
    for (int b = 0; b < 4; ++b) t[static_cast<size_t>(b)] = (v >> (3 - b)) & 1 ? u'1' : u'0';
  }
}

}  // namespace qor
