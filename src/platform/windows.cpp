// The desktop's windows as the Linux platform sees them: none. The handles the
// members pass are the host's own; with no window system behind them a
// message is answered 0 by nobody, no dialog is ever found, nothing is moved
// and no timer runs. A host that shows real windows installs a platform that
// reaches them.
#include "qor/platform.h"

namespace qor {

int32_t Platform::sendMessage(int32_t, int32_t, int32_t, int32_t) { return 0; }

bool Platform::setWindowPos(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return false;
}

int32_t Platform::findWindow(const Text&, const std::optional<Text>&) { return 0; }

bool Platform::setForegroundWindow(int32_t) { return false; }

bool Platform::killTimer(int32_t, int32_t) { return false; }

}  // namespace qor
