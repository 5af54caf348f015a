// Texts and the ANSI code page: a text is UTF-16 code units, as the hosts hold
// it; Windows-1252 both ways, UTF-8 for the operating system, case mapping
// and trimming that do not depend on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qor/export.h"

namespace qor {

using Text = std::u16string;
using TextView = std::u16string_view;

// The byte of a character on the way into the ANSI code page (Windows-1252),
// as the system's conversion gives it: a code from 0 to 255 is its own byte
// (the C1 controls U+0080 to U+009F included), another character of the code
// page its code there (€ is 0x80), anything else '?' (63). The way back
// (ansiChar) reads every byte as the code page's character, so U+0080 comes
// back as €.
QOR_API uint8_t ansiCode(char16_t c);
// The character of a Windows-1252 code (0 to 255).
QOR_API char16_t ansiChar(uint8_t code);
// The character of any code, as the runtime's Chr gives it: the invalid
// procedure call error (5) for a code outside 0 to 255.
QOR_API char16_t ansiCharChecked(int32_t code);
// Every character by ansiCode, every byte by ansiChar.
QOR_API std::string toAnsi(TextView t);
QOR_API Text fromAnsi(std::string_view bytes);
// UTF-8 for the operating system; a lone surrogate becomes U+FFFD.
QOR_API std::string toUtf8(TextView t);
// The one UTF-8 decoder. readUtf8 reads one well-formed sequence at the start
// of s: its length (1 to 4) with the code point in cp, or 0 when s starts with
// none (empty, a stray or cut sequence, an overlong form, an encoded surrogate,
// a value above U+10FFFF). Strict readers refuse at the first 0; fromUtf8 is
// the lenient reading, U+FFFD for each byte that starts no sequence.
QOR_API int readUtf8(std::string_view s, char32_t& cp);
QOR_API Text fromUtf8(std::string_view s);
// Where s stops being well-formed UTF-8 (the offset of the first byte that
// starts no sequence), npos when all of it is.
QOR_API size_t utf8Error(std::string_view s);
// One code point appended to a text as one unit or a surrogate pair.
inline void appendUtf16(Text& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Case mapping of the system, right for every letter of Windows-1252 (and the
// other Latin, Greek and Cyrillic letters) whatever the process locale.
QOR_API char16_t upperChar(char16_t c);
QOR_API char16_t lowerChar(char16_t c);
QOR_API Text upper(TextView t);
QOR_API Text lower(TextView t);
// Equal without regard to case, as the system compares the names it keeps
// (registry keys and values, INI sections and keys).
QOR_API bool equalNoCase(TextView a, TextView b);

// Trimming removes the space character (32) at both ends, nothing else.
QOR_API TextView trimView(TextView t);
inline Text trim(TextView t) { return Text(trimView(t)); }

}  // namespace qor
