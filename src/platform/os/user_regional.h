// The regional settings a user changed, as Windows keeps them in the
// registry, laid over the settings chosen from the environment.
#pragma once

#include "qor/regional.h"

namespace qor {

// Applies the values under HKEY_CURRENT_USER\Control Panel\International of
// the current platform's registry (sDecimal, sThousand, sDate, sTime,
// sShortDate, sTimeFormat, iDate, s1159, s2359) to r, each as the Control
// Panel sets it. A value that does not fit its field, and a registry that
// cannot be read, change nothing; a prefix or a registry not made yet is not
// made for it.
void applyUserRegional(Regional& r);

}  // namespace qor
