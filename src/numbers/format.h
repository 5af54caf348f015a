// The number formatters in their checked forms (values/checked.h):
// the C++ members raise what these return.
#pragma once

#include "values/checked.h"
#include "qor/cl_qor.h"

namespace qor::checked {

Checked<void> FmtNum(Cl_QOR&, Text& result, const Variant& N, int16_t Lun, int16_t Dec,
                     bool& Fl_Mig, const Text& Fill_Num, int16_t MaxEndingZeros);
Checked<void> FmtNumOld(Cl_QOR&, Text& result, const Variant& N, int16_t Lun, int16_t& Dec,
                        bool& Fl_Mig, const Text& Fill_Num);
Checked<void> NoVirg(Cl_QOR&, Text& result, const Variant& N, int16_t Lun, int16_t Dec);

}  // namespace qor::checked
