// The padding members that can fail, in their checked forms
// (values/checked.h): the C++ members raise what these return.
#pragma once

#include "values/checked.h"
#include "qor/cl_qor.h"

namespace qor::checked {

// Most of these append to result, so it must arrive empty; here Record's length sets the width and
// Record takes the output.
Checked<void> AllineaDxSpazi(Cl_QOR&, Text& Record, const Text& fill);
Checked<void> AllineaDxZeri(Cl_QOR&, Text& result, int16_t LenCod, const Text& fill);
Checked<void> PoniADes(Cl_QOR&, Text& result, const Text& S, int16_t N);
Checked<void> PoniASin(Cl_QOR&, Text& result, const Text& S, int16_t N);
Checked<void> Allunga(Cl_QOR&, Text& result, const Text& S, int16_t B, const Text& C);
// A non-text S is replaced by its text form in the caller's variable, even when a negative N then
// fails.
Checked<void> MettiADes(Cl_QOR&, Text& result, Variant& S, int16_t N, const Text& Filler);
Checked<void> MettiASin(Cl_QOR&, Text& result, Variant& S, int16_t N, const Text& Filler);
// Five characters in N = 10 get one leading space, then two fillers on each side.
Checked<void> MettiInCentro(Cl_QOR&, Text& result, Variant& S, int16_t N, const Text& Filler, bool NoTrim);
// An empty S_Short leaves result untouched; lengths 10 and 3 allow C_Pos 1 to 6.
Checked<void> StrInsert(Cl_QOR&, Text& result, const Text& S_Long, const Text& S_Short, int16_t C_Pos, bool B_Trim);
Checked<void> STR_Trunc(Cl_QOR&, Text& result, const Text& S, int16_t NCharToCut);

}  // namespace qor::checked
