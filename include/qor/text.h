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

// The Windows-1252 code of a character, '?' (63) when the code page lacks it.
QOR_API uint8_t ansiCode(char16_t c);
// The character of a Windows-1252 code (0 to 255).
QOR_API char16_t ansiChar(uint8_t code);
QOR_API std::string toAnsi(TextView t);
QOR_API Text fromAnsi(std::string_view bytes);
// UTF-8 for the operating system; a lone surrogate becomes U+FFFD.
QOR_API std::string toUtf8(TextView t);
QOR_API Text fromUtf8(std::string_view s);

// Case mapping of the system, right for every letter of Windows-1252 (and the
// other Latin, Greek and Cyrillic letters) whatever the process locale.
QOR_API char16_t upperChar(char16_t c);
QOR_API char16_t lowerChar(char16_t c);
QOR_API Text upper(TextView t);
QOR_API Text lower(TextView t);

// Trimming removes the space character (32) at both ends, nothing else.
QOR_API TextView trimView(TextView t);
inline Text trim(TextView t) { return Text(trimView(t)); }

}  // namespace qor
