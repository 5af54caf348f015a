// The version facts the settings store's trace writes on every read, both
// under one look at whether the registry changed.
#pragma once

#include "qor/cl_qor.h"

namespace qor {

struct WindowsFacts {
  Text bit;      // GetWindowsBit
  Text version;  // GetWindowsVer
};
// Both facts, read again only when the registry changed since they were
// kept. justRead: the caller's last call on reg went to the store (it found
// a value), so reg's last mark is as fresh as a new one and no read is made
// to take it.
WindowsFacts windowsFacts(Cl_QOR& o, Registry& reg, bool justRead);

}  // namespace qor
