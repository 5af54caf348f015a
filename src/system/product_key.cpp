// The product key of the installed operating system. There is none to read on
// this platform, so each member says so with an automation error of its own
// description rather than answering with a text that looks like a key.
#include "qor/cl_qor.h"

namespace qor {

namespace {

[[noreturn]] void noProductKey() {
  throw AutomationError(kActionNotSupported, "The product key is not available on this platform");
}

}  // namespace

Text Cl_QOR::GetWinKey_BAD() {
  const SettingsScope inForce(settings());
  noProductKey();
}
Text Cl_QOR::GetWinKey() {
  const SettingsScope inForce(settings());
  noProductKey();
}
Text Cl_QOR::GrabWinKey() {
  const SettingsScope inForce(settings());
  noProductKey();
}

}  // namespace qor
