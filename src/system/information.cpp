// Facts about the machine: the computer and user names as the system's name
// queries give them, and the kind of database a connection string names.
#include "qor/cl_qor.h"

namespace qor {

namespace {

// The name queries fill a buffer of 50 characters in the ANSI code page; a
// name that does not fit leaves it as it was, all NUL characters.
Text nameBuffer(const Text& name) {
  constexpr size_t kBuffer = 50;
  Text buffer(kBuffer, u'\0');
  const Text ansi = fromAnsi(toAnsi(name));
  if (ansi.size() < kBuffer) buffer.replace(0, ansi.size(), ansi);
  return buffer;
}

}  // namespace

Text Cl_QOR::GetPCName() {
  Text buffer = nameBuffer(platform().computerName());
  return NoTrail(buffer);
}

Text Cl_QOR::GetWinUserName() {
  Text buffer = nameBuffer(platform().userName());
  return NoTrail(buffer);
}

// ".JET." is tested first: a Jet connection may name an SQL file.
int16_t Cl_QOR::GetProviderType(const Text& Cn_String) {
  const Text u = upper(Cn_String);
  if (u.find(u".JET.") != Text::npos) return 0;
  if (u.find(u"SQL") != Text::npos) return 1;
  return -1;
}

}  // namespace qor
