// The encodings of the text files the platform reads and rewrites (INI and
// .reg files): the ANSI code page unless a byte-order mark says otherwise.
#pragma once

#include <string>
#include <string_view>

#include "qor/errors.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding a byte-order mark at the start of the bytes names, and the
// mark's length; Ansi and 0 without a mark.
TextEncoding markedEncoding(std::string_view bytes, size_t& markLength);
// The text of bytes in that encoding (the mark already taken off). An odd
// last byte of UTF-16 is dropped.
Text decodeText(std::string_view bytes, TextEncoding encoding);
// The bytes of a text, with the encoding's mark in front when asked (ANSI
// has none).
std::string encodeText(TextView text, TextEncoding encoding, bool mark);
// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

// The blanks around names and values in these files: spaces and tabs.
inline bool isBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }
inline TextView trimBlanksAndTabs(TextView t) {
  while (!t.empty() && isBlankOrTab(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlankOrTab(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace qor
