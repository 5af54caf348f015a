// Program start's two steps, kept apart so that platforms which record starts
// instead of making them can still check them as the Linux one does.
#pragma once

#include <string>
#include <vector>

#include "qor/platform.h"

namespace qor {

// Windows command-line splitting (the rules of the C runtime: quotes,
// backslashes before quotes, "" inside quotes).
std::vector<Text> splitCommandLine(TextView commandLine);

// One argument in double quotes, written so that splitCommandLine reads it
// back unchanged whatever it holds: a quote as \", the backslashes before a
// quote or before the closing quote doubled.
Text quoteArgument(TextView argument);

// The host path of the program a command line names: a Windows or POSIX path
// is mapped through the platform, a bare name is looked up on PATH. 53 file
// not found when it is missing or not an executable file.
std::string findProgram(Platform& platform, TextView program);

}  // namespace qor
