/*
 * Converts the bytes of a text file to Text and back. markedEncoding looks for a byte-order mark,
 * and the caller must drop that many bytes before decodeText, which would otherwise decode the
 * mark as text. Handing the same encoding to encodeText restores the byte order. isUtf8 is a
 * separate check that the other functions don't consult, so unmarked UTF-8 is still reported as
 * Ansi.
 */
#include "platform/text_file.h"

namespace qor {

TextEncoding markedEncoding(std::string_view b, size_t& markLength) {
  if (b.starts_with("\xEF\xBB\xBF")) {
    markLength = 3;
    return TextEncoding::Utf8;
  }
  if (b.starts_with("\xFF\xFE")) {
    markLength = 2;
    return TextEncoding::Utf16LE;
  }
  if (b.starts_with("\xFE\xFF")) {
    markLength = 2;
    return TextEncoding::Utf16BE;
  }
  markLength = 0;
  return TextEncoding::Ansi;
}

Text decodeText(std::string_view b, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ansi: return fromAnsi(b);
    case TextEncoding::Utf8: return fromUtf8(b);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
      const bool little = encoding == TextEncoding::Utf16LE;
      Text out;
      out.reserve(b.size() / 2);
      for (size_t i = 0; i + 1 < b.size(); i += 2) {
        // Going through uint8_t keeps a byte above 0x7F from sign-extending into the other half.
        // Little-endian AC 20 and big-endian 20 AC both give 0x20AC.
        const auto lo = static_cast<uint8_t>(b[little ? i : i + 1]);
        const auto hi = static_cast<uint8_t>(b[little ? i + 1 : i]);
        out.push_back(static_cast<char16_t>(lo | (hi << 8)));
      }
      return out;
    }
  }
  return {};
}

std::string encodeText(TextView t, TextEncoding encoding, bool mark) {
  switch (encoding) {
    case TextEncoding::Ansi: return toAnsi(t);
    case TextEncoding::Utf8: return (mark ? "\xEF\xBB\xBF" : "") + toUtf8(t);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
      const bool little = encoding == TextEncoding::Utf16LE;
      std::string out;
      out.reserve(2 * t.size() + 2);
      if (mark) out += little ? "\xFF\xFE" : "\xFE\xFF";
      // Each 16-bit unit is written by itself, so surrogate pairs keep their order and unpaired
      // ones pass through unchecked.
      for (char16_t c : t) {
        const char lo = static_cast<char>(c & 0xff), hi = static_cast<char>(c >> 8);
        out.push_back(little ? lo : hi);
        out.push_back(little ? hi : lo);
      }
      return out;
    }
  }
  return {};
}

bool isUtf8(std::string_view s) {
  // Empty and pure ASCII input both count as UTF-8.
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    size_t n;
    uint32_t c;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      // C0 and C1 could only begin overlong forms; excluding them here is why the range check
      // below skips n == 2.
      n = 2;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 4;
      c = b & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end fails here, which also keeps s[i + k] in bounds.
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const auto cb = static_cast<uint8_t>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += n;
  }
  return true;
}

}  // namespace qor
