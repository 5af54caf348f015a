// qor reg: the prefix's registry from the shell.
#pragma once

namespace qor::tool {

// argv holds the words after "reg"; the exit status.
int regCommand(int argc, char** argv);

}  // namespace qor::tool
