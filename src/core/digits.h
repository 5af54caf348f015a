// The digits of numbers as the members and the platform read them: the
// decimal digits (only 0 to 9, whatever other scripts call a digit) and the
// hexadecimal ones of "&h" numbers and hex data.
#pragma once

namespace qor {

inline constexpr bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// 0 to 15 for 0-9, a-f and A-F; -1 for any other character.
inline constexpr int hexDigitValue(char16_t c) {
  if (isDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace qor
