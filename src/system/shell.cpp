// Starting programs for the user: the program the system associates with a
// file type, a web site in that program, a folder in the file explorer. The
// start goes through the platform, which splits the command line as Windows
// does and starts the program directly, never through a shell.
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr int32_t kNormalFocus = 1;  // shown normally, with the focus

}  // namespace

// Two blanks stand before Pth either way, and Pth is not quoted: the
// explorer takes the rest of its command line as the folder.
void Cl_QOR::EsploraCartella(const Text& Pth, bool Radice) {
  Text command = u"EXPLORER ";
  if (Radice) command += u"/e, /root, ";
  command += u' ';
  command += Pth;
  platform().startProgram(command, kNormalFocus);
}

}  // namespace qor
