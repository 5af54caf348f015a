// The one UTF-8 encoder of the library, shared by toUtf8 and the tool's JSON
// writer.
#pragma once

#include <string>

namespace qor {

// One code point appended in UTF-8.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace qor
