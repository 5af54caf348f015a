// The one UTF-8 encoder of the library, shared by toUtf8 and the tool's JSON
// writer.
#pragma once

#include <string>

namespace qor {

// One code point written in UTF-8 at p (room for four bytes); the end of it.
inline char* encodeUtf8(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
    return p;
  }
  if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *p++ = static_cast<char>(0x80 | (c & 0x3F));
  return p;
}

// One code point appended in UTF-8.
inline void appendUtf8(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, encodeUtf8(buf, cp));
}

}  // namespace qor
