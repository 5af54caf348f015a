// The version facts the settings store's trace writes on every read, both
// under one look at whether the registry changed.
#pragma once

#include "qor/cl_qor.h"

namespace qor {

struct WindowsFacts {
  Text bit;      // GetWindowsBit
  Text version;  // GetWindowsVer
};
WindowsFacts windowsFacts(Cl_QOR& o);

}  // namespace qor
