// The debug log's line rule and its writer, for the members that log several
// lines a call (the settings store's trace): each line as Dbg_Log makes it,
// all written in one opening of the file.
#pragma once

#include <optional>
#include <span>

#include "qor/cl_qor.h"

namespace qor {

// The line Dbg_Log writes for a value; nullopt when it writes none.
std::optional<Text> debugLine(Cl_QOR& o, const Variant& value);
// Appends the lines (or starts the file afresh with them, when first) in one
// opening of the file; a failure loses them and reaches nobody.
void writeDebugLines(Cl_QOR& o, TextView file, bool first, std::span<const Text> lines);

}  // namespace qor
