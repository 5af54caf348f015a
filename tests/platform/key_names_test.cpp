// The 8-bit view of registry names and data, as the A functions of the
// registry pass them: through the ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "qor/registry.h"

namespace qor {
namespace {

// The A functions turn a name into the ANSI code page, where a C1 character
// is its own byte, and the registry keeps that byte as the page's character:
// U+0080 is stored as €. A character the page lacks is "?".
TEST(KeyNames, ANameCrossesTheCodePageWithC1CharactersAsTheirBytes) {
  EXPECT_EQ(ansiName(u"a\u0080\u009A\u0081\u0100"), u"a\u20AC\u0161\u0081?");
  EXPECT_EQ(ansiFromStored(kRegSz, std::string("\x80\0\x9A\0\xAC\x20\0\x01", 8)), "\x80\x9A\x80?");
  EXPECT_EQ(storedFromAnsi(kRegSz, "\x80\x9A"), std::string("\xAC\x20\x61\x01", 4));
}

}  // namespace
}  // namespace qor
