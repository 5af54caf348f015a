// qor reg: the prefix's registry from the shell.
#pragma once

#include "progress.h"

namespace qor::tool {

// argv holds "reg" and the words after it; the exit status. `progress` is
// what the options before "reg" said of the progress line.
int regCommand(int argc, char** argv, ProgressMode progress);

}  // namespace qor::tool
