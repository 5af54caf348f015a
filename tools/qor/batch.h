// Batch mode: JSON Lines calls on standard input, one answer line each.
#pragma once

#include <string>
#include <string_view>

#include "qor/cl_qor.h"
#include "tool_platform.h"

namespace qor::tool {

// The answer line (without its line end) to one input line.
std::string answerLine(Cl_QOR& object, ToolPlatform& platform, std::string_view line);

// Reads standard input to its end, answering each non-blank line at once.
int runBatch(Cl_QOR& object, ToolPlatform& platform);

}  // namespace qor::tool
