/*
 * Drives the registry methods of Cl_QOR against a scratch registry and checks their results, texts
 * and listings. Before each test the fixture creates SOFTWARE\A\B under the local machine root and
 * keeps its handle in key_, which most tests fill and then read back by handle or by path. Values
 * go in through the Reg setters, or through raw() when a test needs a kind or exact bytes that
 * those do not offer. Handles that a test opens itself are closed by that test; key_ is closed in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;

class RegistryAccess : public test::ItalianTest {
 protected:
  void SetUp() override {
    ItalianTest::SetUp();
    // A fatal failure here keeps the test body from running, so no test works with a key_ that was
    // not opened.
    ASSERT_TRUE(o.RegCreateKey(kHKeyLocalMachine, u"SOFTWARE\\A", u"B", key_));
  }
  void TearDown() override {
    o.RegCloseKey(key_);
    ItalianTest::TearDown();
  }
  // Writes a value of any kind straight through the platform.
  void raw(TextView name, uint32_t kind, const std::string& bytes) {
    // ASSERT_EQ returns from raw() only; the calling test carries on after a failed write.
    ASSERT_EQ(p.registry().setValue(key_, name, kind, bytes), kRegOk);
  }
  // Collects one value of a RegEnumValue listing. The array's first index is the field (0 name, 1
  // data, 2 kind) and its second index is the value, so the field index is the one that runs.
  static std::vector<Text> column(const SafeArray& a, int32_t i) {
    std::vector<Text> out;
    for (int32_t row = 0; row < 3; ++row) {
      const int32_t at[] = {row, i};
      out.push_back(a.at(at).text());
    }
    return out;
  }

  // Declaration order is construction order: the scratch prefix first, then the platform, then o,
  // which is built from p.
  test::ScratchPrefix scratch_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
  int32_t key_ = 0;
};

TEST_F(RegistryAccess, ValuesReadAsTextAsTheValueReaderGivesThem) {
  ASSERT_TRUE(o.RegSetStringValue(key_, u"Testo", u"abc"));
  ASSERT_TRUE(o.RegSetStringValue(key_, u"Vuoto", u""));
  ASSERT_TRUE(o.RegSetStringValue(key_, u"Euro", u"10 \u20ac"));
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"Trecento", kRegDword, 300));
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"Uno", kRegDword, 1));
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"Alto", kRegDword, 1 << 24));
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"Meno", kRegDword, -5));
  // The number is stored as the bytes 41 42 43 00, lowest first, which is why it reads back as
  // "ABC".
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"Grezzo", kRegNone, 0x00434241));
  raw(u"Binario", kRegBinary, "\x01\x0a\xff");
  // The explicit length keeps the zero bytes, which would otherwise end the literal after "a". The
  // ten bytes are five 16-bit characters: a, 0, b, 0, 0. Reading drops the last zero and leaves
  // four.
  raw(u"Multi", kRegMultiSz, std::string("a\0\0\0b\0\0\0\0\0", 10));
  raw(u"Niente", kRegBinary, "");
  raw(u"Grande", kRegBinary, std::string(1025, 'x'));
  struct Case {
    Text name;
    Text text;
  };
  // A DWORD reads as hexadecimal with at least six digits: 300 is 0x12C and gives &h00012C, while
  // 1 << 24 needs eight digits and -5 shows its unsigned form FFFFFFFB. Binary bytes become one
  // character each, so 0xff is U+00FF.
  const Case cases[] = {
      {u"testo", u"abc"},
      {u"Vuoto", u""},
      {u"Euro", u"10 \u20ac"},
      {u"Trecento", u"&h00012C"},
      {u"Uno", u"&h000001"},
      {u"Alto", u"&h01000000"},
      {u"Meno", u"&hFFFFFFFB"},
      {u"Grezzo", u"ABC"},
      {u"Binario", u"\u0001\u000a\u00ff"},
      {u"Multi", Text(u"a\0b\0", 4)},
      {u"Niente", u""},
      {u"Grande", u""},  // more than the 1024 bytes of the buffer
      {u"Manca", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(o.GetRegistryValue(kHKeyLocalMachine, u"software\\a\\b", c.name), Variant(c.text))
        << toUtf8(c.name);
  }
  // GetRegistryValue gives an empty text both for an empty value and for a failed read;
  // ReadRegistryValue tells them apart by its result. Starting from "x" shows that a failed read
  // also clears the output.
  Text v = u"x";
  EXPECT_FALSE(o.ReadRegistryValue(kHKeyLocalMachine, u"SOFTWARE\\A\\B", u"Grande", v));
  EXPECT_EQ(v, u"");
  EXPECT_TRUE(o.ReadRegistryValue(kHKeyLocalMachine, u"SOFTWARE\\A\\B", u"Niente", v));
  EXPECT_FALSE(o.ReadRegistryValue(kHKeyLocalMachine, u"SOFTWARE\\Manca", u"x", v));
  EXPECT_FALSE(o.ReadRegistryValue(0, u"SOFTWARE\\A\\B", u"Testo", v));
}

TEST_F(RegistryAccess, TheStatusWrappersAnswerTrueOnSuccessOnly) {
  // A nonzero start value shows that a failed open sets the handle to 0 instead of leaving the old
  // number in it.
  int32_t h = 77;
  EXPECT_FALSE(o.RegOpenKey(kHKeyLocalMachine, u"SOFTWARE\\Manca", h));
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(o.RegOpenKey(kHKeyLocalMachine, u"SOFTWARE\\A", h));
  EXPECT_NE(h, 0);
  EXPECT_TRUE(o.RegCloseKey(h));
  // The handle is gone after the first close, so closing it again reports failure.
  EXPECT_FALSE(o.RegCloseKey(h));
  EXPECT_FALSE(o.RegSetStringValue(0, u"x", u"y"));
  EXPECT_FALSE(o.RegSetNumericValue(0, u"x", kRegDword, 1));
  EXPECT_FALSE(o.RegDeleteValue(key_, u"Manca"));
  ASSERT_TRUE(o.RegSetStringValue(key_, u"Via", u"1"));
  EXPECT_TRUE(o.RegDeleteValue(key_, u"VIA"));

  int32_t made = 0;
  EXPECT_FALSE(o.RegCreateKey(kHKeyCurrentUser, u"", u"X", made));
  EXPECT_EQ(made, 0);
  // The sub-key may start with a backslash: "Software\X" and "\Y" are joined to Software\X\Y with
  // a single separator, as the open below confirms.
  EXPECT_TRUE(o.RegCreateKey(kHKeyCurrentUser, u"Software\\X", u"\\Y", made));
  EXPECT_TRUE(o.RegOpenKey(kHKeyCurrentUser, u"Software\\X\\Y", h));
  EXPECT_TRUE(o.RegCloseKey(h));
  EXPECT_TRUE(o.RegCloseKey(made));
  EXPECT_FALSE(o.RegDeleteKey(kHKeyCurrentUser, u"Software\\X"));  // has a sub-key
  // Keys have to be deleted from the innermost outwards; once Y is gone, X can go too.
  EXPECT_TRUE(o.RegDeleteKey(kHKeyCurrentUser, u"Software\\X\\Y"));
  EXPECT_TRUE(o.RegDeleteKey(kHKeyCurrentUser, u"Software\\X"));
  EXPECT_FALSE(o.RegOpenKey(kHKeyCurrentUser, u"Software\\X", h));
}

TEST_F(RegistryAccess, ValueListingsGiveNameDataAndKind) {
  int32_t n = 77;
  // A key without values gives Null, not an empty array, and sets the count to 0. Callers have to
  // check for this before they take the array.
  EXPECT_TRUE(o.RegEnumValue(key_, n).isNull());
  EXPECT_EQ(n, 0);
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"Sedici", kRegDword, 16));
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"Meno", kRegDword, -1));
  raw(u"Bin", kRegBinary, "\x01\x0a\xff");
  ASSERT_TRUE(o.RegSetStringValue(key_, u"Testo", u"ciao"));
  raw(u"Multi", kRegMultiSz, std::string("a\0\0\0b\0\0\0\0\0", 10));
  raw(u"Vuoto", kRegBinary, "");
  raw(u"Grande", kRegSz, std::string(2050, 'x'));
  const Variant listing = o.RegEnumValue(key_, n);
  EXPECT_EQ(n, 7);
  ASSERT_TRUE(listing.isArray());
  const SafeArray& a = listing.array();
  EXPECT_EQ(a.elementType(), VarType::String);
  // Three fields by seven values, both counted from 0. Values that give no data still take up a
  // column, so this matches n.
  EXPECT_EQ(a.bounds(), (std::vector<SafeArray::Bound>{{0, 3}, {0, 7}}));
  using Col = std::vector<Text>;
  EXPECT_EQ(column(a, 0), (Col{u"Sedici", u"00000010 (0.000.000.016)", u"2"}));
  EXPECT_EQ(column(a, 1), (Col{u"Meno", u"FFFFFFFF (4.294.967.295)", u"2"}));
  EXPECT_EQ(column(a, 2), (Col{u"Bin", u"1 A FF", u"1"}));
  EXPECT_EQ(column(a, 3), (Col{u"Testo", u"ciao", u"0"}));
  EXPECT_EQ(column(a, 4), (Col{u"Multi", Text(u"a\0b\0", 4), u"0"}));
  // An empty value has its kind left empty as well, although it was stored as binary.
  EXPECT_EQ(column(a, 5), (Col{u"Vuoto", u"", u""}));
  EXPECT_EQ(column(a, 6), (Col{u"Grande", u"", u""}));  // too long for the buffer: no data
  setRegional(*regionalPreset("en-US"));
  const Variant english = o.RegEnumValue(key_, n);
  EXPECT_EQ(column(english.array(), 0)[1], u"00000010 (0,000,000,016)");
}

// Binary data lists every byte in hexadecimal without its leading zero:
// 0x10 keeps both digits, 0x0F loses its zero.
TEST_F(RegistryAccess, BinaryListingsWriteEachByteInHex) {
  const struct {
    std::string bytes;
    const char16_t* text;
  } cases[] = {
      {"\x10", u"10"},
      {"\x0f", u"F"},
      {"\xff", u"FF"},
      {std::string("\0", 1), u"0"},
      {"\x10\x0f\xff\x01", u"10 F FF 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    // Setting the same name again replaces the value, so the listing holds exactly one column in
    // each round.
    raw(u"Bin", kRegBinary, c.bytes);
    int32_t n = 0;
    const Variant listing = o.RegEnumValue(key_, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(column(listing.array(), 0), (std::vector<Text>{u"Bin", c.text, u"1"}));
  }
}

TEST_F(RegistryAccess, SubKeyListingsAreInNameOrder) {
  EXPECT_TRUE(o.RegEnumKey(key_).isNull());
  int32_t h = 0;
  // The names are created out of order, so a listing in order of creation would fail the
  // comparison.
  for (TextView name : {u"zeta", u"Alfa", u"beta"}) {
    ASSERT_TRUE(o.RegCreateKey(key_, Text(name), u"", h));
    o.RegCloseKey(h);
  }
  const Variant listing = o.RegEnumKey(key_);
  ASSERT_TRUE(listing.isArray());
  EXPECT_EQ(listing.array(),
            SafeArray::vector(0, {Variant(u"Alfa"), Variant(u"beta"), Variant(u"zeta")}, VarType::String));
}

TEST_F(RegistryAccess, RegReadSplitsAFullPath) {
  ASSERT_TRUE(o.RegSetStringValue(key_, u"Val", u"valore"));
  ASSERT_TRUE(o.RegSetNumericValue(key_, u"N", kRegDword, 300));
  int32_t h = 0;
  ASSERT_TRUE(o.RegCreateKey(kHKeyCurrentUser, u"Software\\X", u"", h));
  ASSERT_TRUE(o.RegSetStringValue(h, u"Y", u"da HKCU"));
  o.RegCloseKey(h);
  // SOFTWARE gets a value named X, so that the path ending in a separator below has something to
  // find.
  ASSERT_TRUE(o.RegOpenKey(kHKeyLocalMachine, u"SOFTWARE", h));
  ASSERT_TRUE(o.RegSetStringValue(h, u"X", u"in SOFTWARE"));
  o.RegCloseKey(h);
  struct Case {
    Text path, sep;
    Text result;
  };
  // The last part of the path is the value name, the first is the root, and what lies between is
  // the key. A final separator is dropped before the split: "HKLM\SOFTWARE\X\" reads the value X
  // of SOFTWARE. Spaces around the parts are not ignored, so the padded path finds nothing.
  const Case cases[] = {
      {u"HKLM\\SOFTWARE\\A\\B\\Val", u"\\", u"valore"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B\\N", u"\\", u"&h00012C"},
      {u"HKCU/Software/X/Y", u"/", u"da HKCU"},
      {u"HKEY_CURRENT_USER\\Software\\X\\Y", u"\\", u"da HKCU"},
      {u"hklm\\SOFTWARE\\A\\B\\Val", u"\\", u""},  // the root names are case-sensitive
      {u"HKLM\\SOFTWARE\\X\\", u"\\", u"in SOFTWARE"},
      {u" HKLM \\SOFTWARE\\A\\B\\ Val ", u"\\", u""},
      {u"HKLM\\SOFTWARE\\A\\B\\Manca", u"\\", u""},
      {u"HKCR\\SOFTWARE\\A\\B\\Val", u"\\", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(o.RegRead(Text(c.path), Text(c.sep)), c.result) << toUtf8(c.path);
  // A path needs at least a root, a key and a value name. With fewer parts the call raises an
  // error, unlike a well-formed path that finds nothing and gives an empty text.
  for (TextView bad : {u"HKLM\\Val", u"HKLM", u""}) {
    EXPECT_EQ(errorOf([&] { o.RegRead(Text(bad)); }), kInvalidCall) << toUtf8(bad);
  }
}

// Windows opens and creates a key named with final backslashes as the key
// without them ("Sub\\" makes "Sub"), and a root opened with an empty
// sub-key is the root's own handle.
TEST_F(RegistryAccess, FinalBackslashesNameTheKeyAndAnEmptySubKeyIsTheRootItself) {
  int32_t h = 0;
  ASSERT_TRUE(o.RegCreateKey(kHKeyCurrentUser, u"Software\\Ditta\\\\", u"", h));
  o.RegCloseKey(h);
  ASSERT_TRUE(o.RegOpenKey(kHKeyCurrentUser, u"Software\\Ditta\\\\", h));
  int32_t sub = 0;
  ASSERT_TRUE(o.RegCreateKey(h, u"Sub\\", u"", sub));
  o.RegCloseKey(sub);
  const Variant keys = o.RegEnumKey(h);
  ASSERT_TRUE(keys.isArray());
  // The listing shows the name as it was stored, so this proves that the backslash was dropped on
  // creation and not merely overlooked when opening.
  EXPECT_EQ(keys.array().at(0).text(), u"Sub");
  o.RegCloseKey(h);
  for (int32_t root : {kHKeyCurrentUser, kHKeyLocalMachine, kHKeyClassesRoot}) {
    int32_t r = 0;
    EXPECT_TRUE(o.RegOpenKey(root, u"", r));
    // No new handle is made for a root: the number that comes back is the root constant itself,
    // and closing it still reports success.
    EXPECT_EQ(r, root);
    EXPECT_TRUE(o.RegCloseKey(r));
  }
}

}  // namespace
}  // namespace qor
