// The field readers in their checked forms (values/checked.h):
// the C++ members raise what these return.
#pragma once

#include "values/checked.h"
#include "qor/cl_qor.h"

namespace qor::checked {

Checked<void> GetPipeStr(Cl_QOR&, Text& result, const Text& T_Row, int16_t Pos, const Text& Sep,
                         bool Trimmed);
Checked<double> GetPipeNumber(Cl_QOR&, const Text& T_Row, int16_t Pos, const Text& Sep);

}  // namespace qor::checked
