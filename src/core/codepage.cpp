/*
 * Converts UTF-16 texts to and from Windows-1252 bytes and UTF-8, and changes letter case without
 * asking a locale. The two directions of the code page share one table, and the whole-text
 * conversions apply the single-character ones unit by unit. One decoder, readUtf8, serves both
 * fromUtf8 and utf8Error, so they agree on what is malformed. Nothing here keeps state between
 * calls.
 */
#include "core/utf8.h"
#include "qor/errors.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

namespace {

// Windows-1252 codes 128 to 159; the five unassigned codes map to the C1
// control characters of the same value, as the system's conversion does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t ansiChar(uint8_t code) {
  // Only 80h to 9Fh differ from Unicode: 80h gives kHigh[0], the euro sign 20ACh, while E9h comes
  // back as itself.
  if (code >= 0x80 && code < 0xA0) return kHigh[code - 0x80];
  return code;
}

char16_t ansiCharChecked(int32_t code) {
  // The check has to come before the cast, which would wrap 256 to 0.
  if (code < 0 || code > 255) raise(kInvalidCall);
  return ansiChar(static_cast<uint8_t>(code));
}

// A code below 256 is its own byte, as the system's conversion to the code
// page gives the C1 controls: a binary field read as Latin-1 keeps its bytes.
uint8_t ansiCode(char16_t c) {
  // Two characters can therefore share a byte: 0080h and 20ACh both give 80h, and ansiChar turns
  // that back into 20ACh only.
  if (c <= 0xFF) return static_cast<uint8_t>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<uint8_t>(0x80 + i);
  return '?';
}

std::string toAnsi(TextView t) {
  // One byte per UTF-16 unit, so the size is known beforehand; a surrogate pair comes out as two
  // question marks.
  std::string out(t.size(), '\0');
  char* w = out.data();
  // Most texts are plain ASCII: their codes are their bytes.
  for (char16_t c : t) *w++ = static_cast<char>(c < 0x80 ? c : ansiCode(c));
  return out;
}

Text fromAnsi(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  for (char b : bytes) out.push_back(ansiChar(static_cast<uint8_t>(b)));
  return out;
}

std::string toUtf8(TextView t) {
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    char32_t c = t[i];
    // A pair joins into one code point: D83Dh DE00h gives 10000h + F400h + 200h = 1F600h. The
    // bound is tested before the next unit is read.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner is no character, so the replacement character goes out
      // instead.
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

// Returns the number of bytes read, or 0 for empty, truncated or malformed input; cp is written
// only on success.
int readUtf8(std::string_view s, char32_t& cp) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<uint8_t>(s[0]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  int n;
  char32_t c;
  char32_t min;
  // C0h and C1h could only begin overlong forms, and 80h to BFh are continuation bytes, so none of
  // them may lead.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < static_cast<size_t>(n)) return 0;
  for (int k = 1; k < n; ++k) {
    const auto b = static_cast<uint8_t>(s[static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // min catches overlong forms: E0h 80h 80h decodes to 0, below 800h. Encoded surrogates such as
  // EDh A0h 80h (D800h) are refused too.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  cp = c;
  return n;
}

Text fromUtf8(std::string_view s) {
  Text out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    const int n = readUtf8(s.substr(i), c);
    // Skipping a single byte keeps what follows a broken lead: E2h 41h gives U+FFFD and then "A".
    if (n == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    appendUtf16(out, c);
    i += static_cast<size_t>(n);
  }
  return out;
}

// The offset of the first malformed sequence, npos when there is none, as for an empty input.
size_t utf8Error(std::string_view s) {
  char32_t c;
  for (size_t i = 0; i < s.size();) {
    const int n = readUtf8(s.substr(i), c);
    if (n == 0) return i;
    i += static_cast<size_t>(n);
  }
  return std::string_view::npos;
}

// The case pairs are those of the system's table for the letters a business
// text meets: Basic Latin, Latin-1, Latin Extended-A, Greek and Cyrillic; it
// does not depend on the process locale.
char16_t upperChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // In these two runs the capitals are odd (139h, 13Ah); in the rest of the block they are even
    // (100h, 101h).
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
      return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
  }
  if (c == 0x192) return 0x191;  // ƒ, a letter of the code page
  if (c == 0x3AC) return 0x386;  // accented Greek vowels
  if (c >= 0x3AD && c <= 0x3AF) return static_cast<char16_t>(c - 37);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return static_cast<char16_t>(c - 63);
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 32);
  // Final sigma shares its capital with 3C3h, so lower-casing that capital does not bring it back.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

char16_t lowerChar(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
      return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
    if (c == 0x130) return u'i';
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
  }
  if (c == 0x191) return 0x192;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return static_cast<char16_t>(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return static_cast<char16_t>(c + 63);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

Text upper(TextView t) {
  Text out(t);
  for (char16_t& c : out) c = upperChar(c);
  return out;
}

Text lower(TextView t) {
  Text out(t);
  for (char16_t& c : out) c = lowerChar(c);
  return out;
}

bool equalNoCase(TextView a, TextView b) {
  // Case mapping is one unit to one unit, so texts of different lengths can't match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && upperChar(a[i]) != upperChar(b[i])) return false;
  }
  return true;
}

// Strips blanks only, not tabs or no-break spaces. The result points into the caller's characters
// and must not outlive them.
TextView trimView(TextView t) {
  size_t b = 0, e = t.size();
  while (b < e && t[b] == u' ') ++b;
  while (e > b && t[e - 1] == u' ') --e;
  return t.substr(b, e - b);
}

}  // namespace qor
