// The value of a hexadecimal digit, as the "&h" numbers and the hex data of
// the members and the platform read it.
#pragma once

namespace qor {

// 0 to 15 for 0-9, a-f and A-F; -1 for any other character.
inline int hexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace qor
