// The padding members that can fail, in their checked forms
// (platform/automation/checked.h): the C++ members raise what these return.
#pragma once

#include "platform/automation/checked.h"
#include "qor/cl_qor.h"

namespace qor::checked {

Checked<void> AllineaDxSpazi(Cl_QOR&, Text& Record, const Text& fill);
Checked<Text> AllineaDxZeri(Cl_QOR&, int16_t LenCod, const Text& fill);
Checked<Text> PoniADes(Cl_QOR&, const Text& S, int16_t N);
Checked<Text> PoniASin(Cl_QOR&, const Text& S, int16_t N);
Checked<Text> Allunga(Cl_QOR&, const Text& S, int16_t B, const Text& C);
Checked<Text> MettiADes(Cl_QOR&, Variant& S, int16_t N, const Text& Filler);
Checked<Text> MettiASin(Cl_QOR&, Variant& S, int16_t N, const Text& Filler);
Checked<Text> MettiInCentro(Cl_QOR&, Variant& S, int16_t N, const Text& Filler, bool NoTrim);
Checked<Text> StrInsert(Cl_QOR&, const Text& S_Long, const Text& S_Short, int16_t C_Pos, bool B_Trim);
Checked<Text> STR_Trunc(Cl_QOR&, const Text& S, int16_t NCharToCut);

}  // namespace qor::checked
