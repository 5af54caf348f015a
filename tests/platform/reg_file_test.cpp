/*
 * Checks registry import and export text against a real SqliteRegistry whose database sits in a
 * scratch folder. The tests feed bytes to importRegFile, read keys and values back through the
 * registry's own calls, and compare exportRegFile's text, or the bytes regFileBytes makes of it,
 * with what went in. Malformed input must raise RegFileError with a line number and an exact
 * message, and must leave the registry as it was. Other tests cover depth limits, tree deletion
 * and the progress an import reports.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/sqlite_registry.h"
#include "platform/text_file.h"
#include "qor/platform.h"
#include "qor/reg_file.h"
#include "support/scratch.h"

using namespace qor;

namespace {

// Writes no byte order mark and adds no terminator, so a caller that wants a stored text's final
// NUL has to include it in the view.
std::string utf16(std::u16string_view t) { return encodeText(t, TextEncoding::Utf16LE, false); }

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A key as a machine's registry editor exports it: UTF-16 with its mark,
// CR LF, quotes and backslashes escaped, dword, hex folded at 80 columns,
// hex(2) and hex(7) in UTF-16, a default value, a key without values, sub-keys
// after the values in name order.
constexpr std::u16string_view kExported =
    u"Windows Registry Editor Version 5.00\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Ditta Rossi]\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Ditta Rossi\\Gestionale]\r\n"
    u"@=\"Gestionale \\\"Rossi\\\" 2.36\"\r\n"
    u"\"Cartella\"=\"C:\\\\Programmi\\\\Ditta Rossi\\\\\"\r\n"
    u"\"Copie\"=dword:00000003\r\n"
    u"\"Ultima\"=dword:ffffffff\r\n"
    u"\"Firma\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
    u"  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\r\n"
    u"  2f,30\r\n"
    u"\"Percorso\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,\\\r\n"
    u"  4c,00,45,00,25,00,5c,00,44,00,61,00,74,00,69,00,00,00\r\n"
    u"\"Elenco\"=hex(7):46,00,61,00,74,00,74,00,75,00,72,00,65,00,00,00,43,00,6c,00,69,\\\r\n"
    u"  00,65,00,6e,00,74,00,69,00,00,00,00,00\r\n"
    u"\"Citt\u00e0\"=\"Milano \u20ac\"\r\n"
    u"\"Nulla\"=hex:\r\n"
    u"\"Quadrupla\"=hex(b):2a,00,00,00,00,00,00,00\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Ditta Rossi\\Gestionale\\Banche]\r\n"
    u"\"Abi\"=\"03069\"\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Ditta Rossi\\Gestionale\\Stampa]\r\n"
    u"\"Stampante\"=\"\\\\\\\\server\\\\laser\"\r\n"
    u"\"Vuota\"=\"\"\r\n"
    u"\r\n";

// Each test gets its own scratch folder and database, so keys made by one test are not seen by
// another.
class PlatformRegFile : public ::testing::Test {
 protected:
  // Returns the raw stored bytes, or a marker text that tells a missing key from a missing value.
  // A missing key returns before `kind` is written, so the caller's variable keeps its old
  // content; a missing value sets it to whatever queryValue left in `k`, which starts at 0.
  std::string query(int32_t root, TextView key, TextView name, uint32_t* kind = nullptr) {
    int32_t h = 0;
    if (reg_.openKey(root, key, h) != kRegOk) return "<no key>";
    uint32_t k = 0;
    std::string data;
    const int32_t st = reg_.queryValue(h, name, k, data);
    reg_.closeKey(h);
    if (kind) *kind = k;
    return st == kRegOk ? data : "<no value>";
  }

  // Must stay declared before reg_, whose initializer asks it for the folder; members are also
  // destroyed in reverse, so the registry goes first.
  test::ScratchPrefix scratch_;
  SqliteRegistry reg_{(scratch_.dir() / "registry.db").string()};
};

TEST_F(PlatformRegFile, AWindowsExportImportsAndExportsBackTheSame) {
  // The mark is put in front by hand because utf16 writes none. The same bytes are compared with
  // the export at the end, so the import and export have to lose nothing between them.
  const std::string file = "\xFF\xFE" + utf16(kExported);
  importRegFile(reg_, file);

  const TextView key = u"Software\\Ditta Rossi\\Gestionale";
  struct Case {
    TextView name;
    uint32_t kind;
    std::string data;
  };
  // Lengths are given explicitly because a view made from a bare literal would stop at its first
  // NUL. For example "Fatture", NUL, "Clienti", NUL, NUL is 7+1+7+1+1 = 17 characters. Looking up
  // the name with a capital accented letter shows that case is ignored beyond ASCII too.
  const Case cases[] = {
      {u"", kRegSz, utf16(std::u16string_view(u"Gestionale \"Rossi\" 2.36\0", 24))},
      {u"Cartella", kRegSz, utf16(std::u16string_view(u"C:\\Programmi\\Ditta Rossi\\\0", 26))},
      {u"Copie", kRegDword, std::string("\3\0\0\0", 4)},
      {u"Ultima", kRegDword, "\xff\xff\xff\xff"},
      {u"Percorso", kRegExpandSz, utf16(std::u16string_view(u"%USERPROFILE%\\Dati\0", 19))},
      {u"Elenco", kRegMultiSz, utf16(std::u16string_view(u"Fatture\0Clienti\0\0", 17))},
      {u"citt\u00c0", kRegSz, utf16(std::u16string_view(u"Milano \u20ac\0", 9))},
      {u"Nulla", kRegBinary, ""},
      {u"Quadrupla", kRegQword, std::string("\x2a\0\0\0\0\0\0\0", 8)},
  };
  for (const Case& c : cases) {
    uint32_t kind = 0;
    EXPECT_EQ(query(kHKeyCurrentUser, key, c.name, &kind), c.data) << toUtf8(c.name);
    EXPECT_EQ(kind, c.kind) << toUtf8(c.name);
  }
  // The value is folded over three lines of 22, 25 and 2 bytes, so all 49 bytes from 00 to 30
  // arrive only if the continuation lines are joined without loss.
  std::string firma;
  for (int b = 0; b <= 0x30; ++b) firma.push_back(static_cast<char>(b));
  EXPECT_EQ(query(kHKeyCurrentUser, key, u"Firma"), firma);

  // Values must come back in the order they were imported, which is not alphabetical here, or the
  // texts would differ. The parent key has no values but still gets its own header line.
  const Text back = exportRegFile(reg_, u"HKEY_CURRENT_USER\\Software\\Ditta Rossi", RegFileFormat::Version5);
  EXPECT_EQ(toUtf8(back), toUtf8(kExported));
  EXPECT_EQ(regFileBytes(back, RegFileFormat::Version5), file);
  // The key asked for in another case is written as the registry spells it.
  EXPECT_EQ(exportRegFile(reg_, u"hkcu\\SOFTWARE\\ditta rossi", RegFileFormat::Version5), back);
}

TEST_F(PlatformRegFile, TheOlderFormKeepsTextsInTheAnsiCodePage) {
  // Texts here take one byte a character, in hex(2) data as well as in quotes: e0, f9 and 80 stand
  // for the accented a, the accented u and the euro sign.
  const std::string file =
      "REGEDIT4\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vecchio]\r\n"
      "\"Citt\xe0\"=\"Per\xf9 \x80\"\r\n"
      "\"Percorso\"=hex(2):25,54,45,4d,50,25,00\r\n"
      "\"Copie\"=dword:0000012c\r\n"
      "\r\n";
  importRegFile(reg_, file);
  EXPECT_EQ(query(kHKeyLocalMachine, u"SOFTWARE\\Vecchio", u"Citt\u00e0"),
            utf16(std::u16string_view(u"Per\u00f9 \u20ac\0", 7)));
  // The seven bytes 25,54,45,4d,50,25,00 are widened on import, so the registry holds fourteen
  // bytes of UTF-16 including the terminator.
  EXPECT_EQ(query(kHKeyLocalMachine, u"SOFTWARE\\Vecchio", u"Percorso"),
            utf16(std::u16string_view(u"%TEMP%\0", 7)));
  // Export has to narrow the UTF-16 data again, for hex(2) too, to give back the same bytes.
  const Text back = exportRegFile(reg_, u"HKLM\\SOFTWARE\\Vecchio", RegFileFormat::Regedit4);
  EXPECT_EQ(regFileBytes(back, RegFileFormat::Regedit4), file);
}

TEST_F(PlatformRegFile, KeysAndValuesAreDeletedWithAMinus) {
  importRegFile(reg_,
                "Windows Registry Editor Version 5.00\r\n"
                "[HKEY_CURRENT_USER\\A\\B\\C]\r\n\"v\"=\"1\"\r\n"
                "[HKEY_CURRENT_USER\\A\\D]\r\n\"w\"=\"2\"\r\n\"x\"=\"3\"\r\n");
  // Lines end with LF alone here. The value under the deleted key must be skipped, since writing
  // it would bring A\B back, and deleting a key or value that does not exist is no error.
  importRegFile(reg_,
                "Windows Registry Editor Version 5.00\n"
                "[-HKEY_CURRENT_USER\\A\\B]\n\"ignored\"=\"under a deleted key\"\n"
                "[-HKEY_CURRENT_USER\\Missing]\n"
                "[HKEY_CURRENT_USER\\A\\D]\n\"w\"=-\n\"never there\"=-\n");
  int32_t h = 0;
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"A\\B", h), kRegNotFound);
  EXPECT_EQ(query(kHKeyCurrentUser, u"A\\D", u"w"), "<no value>");
  EXPECT_EQ(query(kHKeyCurrentUser, u"A\\D", u"x"), utf16(std::u16string_view(u"3\0", 2)));
}

TEST_F(PlatformRegFile, AFileWithAnErrorChangesNothingAndNamesTheLine) {
  struct Case {
    std::string body;  // after the header line
    int line;
    std::string what;
  };
  // Hex data that ends on a continuation mark is reported at the line where the value stands, 3,
  // not at the line that should follow.
  const Case cases[] = {
      {"\"v\"=\"1\"\r\n", 2, "a value before the first key"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n[HKEY_NOWHERE\\X]\r\n", 3, "unknown root key"},
      {"[HKEY_CURRENT_USER\\Ok\r\n", 2, "a key line must end with \"]\""},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=\"open\r\n", 3, "a text without its closing quote"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=\"a\" b\r\n", 3, "text after the closing quote"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=dword:123456789\r\n", 3, "a dword takes 1 to 8 hex digits"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=dword:12g\r\n", 3, "a dword takes 1 to 8 hex digits"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=hex:01,,02\r\n", 3, "an empty byte in hex data"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=hex:123\r\n", 3,
       "hex data are bytes of two hex digits separated by commas"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=hex(x):00\r\n", 3, "a hex kind is hex(N) with N in hex"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=hex:01,\\\r\n", 3,
       "hex data ends with \"\\\" and no line follows"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\" \"1\"\r\n", 3, "a value name must be followed by \"=\""},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"v\"=true\r\n", 3,
       "a value is a quoted text, dword:, hex: or hex(N):, or - to delete it"},
      {"[HKEY_CURRENT_USER\\Ok]\r\nv=1\r\n", 3, "neither a key, a value nor a comment"},
      // Windows' limits: 512 levels below the root (HKEY_CLASSES_ROOT stands
      // two levels down), 255 characters a level, 16,383 a value name.
      {"[HKEY_CURRENT_USER\\Ok]\r\n[HKEY_CURRENT_USER" + repeat("\\k", 513) + "]\r\n", 3,
       "a key deeper than 512 levels"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n[HKEY_CLASSES_ROOT" + repeat("\\k", 511) + "]\r\n", 3,
       "a key deeper than 512 levels"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\r\n", 3,
       "a key name longer than 255 characters"},
      {"[HKEY_CURRENT_USER\\Ok]\r\n\"" + std::string(16384, 'v') + "\"=\"1\"\r\n", 3,
       "a value name longer than 16383 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    try {
      importRegFile(reg_, "Windows Registry Editor Version 5.00\r\n" + c.body);
      // Reached only when the import did not throw; it records a failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "accepted";
    } catch (const RegFileError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(std::string(e.what()), c.what);
    }
    // Where a body opens the key Ok correctly before its faulty line, finding no such key shows
    // that nothing is applied until the whole file has parsed.
    int32_t h = 0;
    EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"Ok", h), kRegNotFound);
  }
  try {
    importRegFile(reg_, "\r\nREGEDIT5\r\n");
    ADD_FAILURE() << "accepted";
  } catch (const RegFileError& e) {
    EXPECT_EQ(e.line(), 2);
  }
}

TEST_F(PlatformRegFile, TextsThatWouldBreakTheLineAreWrittenAsHex) {
  int32_t h = 0;
  ASSERT_EQ(reg_.createKey(kHKeyCurrentUser, u"T", h), kRegOk);
  reg_.setValue(h, u"a\"b", kRegSz, utf16(std::u16string_view(u"x\r\ny\0", 5)));
  // No final NUL. An import adds one to a quoted text, so quoting this value would change its
  // data; hex(1) keeps its four bytes exact.
  reg_.setValue(h, u"noend", kRegSz, utf16(u"ab"));
  // Two bytes cannot be written as dword:, which stands for four, so the export falls back to
  // hex(4).
  reg_.setValue(h, u"big", kRegDword, "\1\2");
  EXPECT_EQ(toUtf8(exportRegFile(reg_, u"HKCU\\T", RegFileFormat::Version5)),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\T]\r\n"
            "\"a\\\"b\"=hex(1):78,00,0d,00,0a,00,79,00,00,00\r\n"
            "\"noend\"=hex(1):61,00,62,00\r\n"
            "\"big\"=hex(4):01,02\r\n"
            "\r\n");
  // Data can fall back to hex but a name has no such form, so this one value makes the whole
  // export fail.
  reg_.setValue(h, u"due\nrighe", kRegSz, utf16(std::u16string_view(u"x\0", 2)));
  try {
    exportRegFile(reg_, u"HKCU\\T", RegFileFormat::Version5);
    ADD_FAILURE() << "exported";
  } catch (const RegFileError& e) {
    EXPECT_EQ(std::string(e.what()), "a name with a line break cannot be written: due\nrighe");
  }
  try {
    exportRegFile(reg_, u"HKCU\\Missing", RegFileFormat::Version5);
    ADD_FAILURE() << "exported";
  } catch (const RegFileError& e) {
    EXPECT_EQ(std::string(e.what()), "no such key");
  }
}

// A UTF-16 file that ends with half a character was cut short: refused,
// with the line the odd byte stands on, rather than read without it.
TEST_F(PlatformRegFile, AUtf16FileWithAnOddLastByteIsRefused) {
  const std::string file = encodeText(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Ok]\r\n",
                                      TextEncoding::Utf16LE, true) + "\"";
  try {
    importRegFile(reg_, file);
    ADD_FAILURE() << "accepted";
  } catch (const RegFileError& e) {
    EXPECT_EQ(e.line(), 4);
    EXPECT_EQ(std::string(e.what()), "the UTF-16 text ends with half a character (an odd byte)");
  }
  int32_t h = 0;
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"Ok", h), kRegNotFound);
}

// The deepest key Windows allows is written out and deleted again whole,
// with neither walk on the call stack; one level more is refused.
TEST_F(PlatformRegFile, TheDeepestTreeExportsAndDeletesAndOneLevelMoreIsRefused) {
  Text path = u"Fondo";
  // Starting at 1 counts "Fondo" itself as a level: 1 + 511 = 512.
  for (int i = 1; i < 512; ++i) path += u"\\k";
  int32_t h = 0;
  ASSERT_EQ(reg_.createKey(kHKeyCurrentUser, path, h), kRegOk);
  ASSERT_EQ(reg_.setValue(h, u"v", kRegDword, std::string(4, '\1')), kRegOk);
  int32_t deeper = 0;
  // Depth is counted from the root, not from the open handle; a one-level name below `h` is
  // already level 513.
  EXPECT_EQ(reg_.createKey(h, u"x", deeper), kRegInvalidParameter);
  EXPECT_EQ(reg_.createKey(kHKeyCurrentUser, path + u"\\x", deeper), kRegInvalidParameter);

  const Text out = exportRegFile(reg_, u"HKCU\\Fondo", RegFileFormat::Version5);
  // One header line per level; none of the names contains a bracket, so counting them counts the
  // keys.
  EXPECT_EQ(std::count(out.begin(), out.end(), u'['), 512);
  EXPECT_TRUE(out.ends_with(u"\\k\\k]\r\n\"v\"=dword:01010101\r\n\r\n"));

  importRegFile(reg_, "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Fondo]\r\n");
  int32_t o = 0;
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"Fondo", o), kRegNotFound);
  uint32_t kind;
  std::string data;
  // `h` was left open across the deletion on purpose: a handle to a deleted key must answer with
  // its own status.
  EXPECT_EQ(reg_.queryValue(h, u"v", kind, data), kRegKeyDeleted);
  // Imported back from its own export, the tree is there again.
  importRegFile(reg_, regFileBytes(out, RegFileFormat::Version5));
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, path, o), kRegOk);
}

// A tree goes with everything under it, and nothing beside it: keys whose
// names begin with the tree's name, or sort right after it, stay.
TEST_F(PlatformRegFile, DeletingATreeTakesItsKeysAndValuesAndNothingBeside) {
  // The neighbours surround the tree in sort order. "]" is 5D, directly after the backslash at 5C,
  // so a range over "A\" that reached one character too far would take "A]" as well.
  for (TextView k : {u"A\\B\\C", u"A\\B\\D", u"A\\E", u"AB", u"A]", u"A_", u"A \u00c0", u"A\u00c0\\x"}) {
    int32_t h = 0;
    ASSERT_EQ(reg_.createKey(kHKeyCurrentUser, k, h), kRegOk);
    ASSERT_EQ(reg_.setValue(h, u"v", kRegSz, utf16(u"1")), kRegOk);
    reg_.closeKey(h);
  }
  // Another case and a trailing backslash still name the key A\B.
  EXPECT_EQ(reg_.deleteTree(kHKeyCurrentUser, u"a\\b\\"), kRegOk);
  EXPECT_EQ(query(kHKeyCurrentUser, u"A\\B\\C", u"v"), "<no key>");
  EXPECT_EQ(query(kHKeyCurrentUser, u"A\\B", u"v"), "<no key>");
  EXPECT_EQ(query(kHKeyCurrentUser, u"A\\E", u"v"), utf16(u"1"));
  EXPECT_EQ(reg_.deleteTree(kHKeyCurrentUser, u"A"), kRegOk);
  for (TextView k : {u"AB", u"A]", u"A_", u"A \u00c0", u"A\u00c0\\x"}) {
    EXPECT_EQ(query(kHKeyCurrentUser, k, u"v"), utf16(u"1")) << toUtf8(k);
  }
  EXPECT_EQ(query(kHKeyCurrentUser, u"A\\E", u"v"), "<no key>");
  EXPECT_EQ(reg_.deleteTree(kHKeyCurrentUser, u"A"), kRegNotFound);
  EXPECT_EQ(reg_.deleteTree(kHKeyCurrentUser, u""), kRegAccessDenied);
  // The rows of the values went with their keys.
  sqlite3* db = nullptr;
  // Opens a second, read-only connection to the same database, because values left without a key
  // cannot be reached through the registry's own calls.
  ASSERT_EQ(sqlite3_open_v2(reg_.file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM vals WHERE key NOT IN (SELECT id FROM keys)",
                               -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST(PlatformRegFileSeed, TheProjectSeedReads) {
  test::ScratchPrefix scratch;
  SqliteRegistry reg((scratch.dir() / "registry.db").string());
  // The user name replaces the "{user}" placeholders in the seed text.
  const std::string seed = prefixSeed(u"mario");
  EXPECT_NO_THROW(importRegFile(reg, seed));
  EXPECT_EQ(seed.find("{user}"), std::string::npos);
  // The seed is registry file text, where a backslash inside quotes is doubled; the C++ literal
  // doubles each one again.
  EXPECT_NE(seed.find("C:\\\\users\\\\mario\\\\Documents"), std::string::npos);
}

}  // namespace

namespace {

// The observer of an import hears of each key written or deleted, with how
// far through the file's changes the import is.
TEST_F(PlatformRegFile, TheObserverHearsOfEveryKey) {
  // Holds the three numbers of one observer call, with equality so that whole sequences can be
  // compared.
  struct Heard {
    size_t keys, applied, changes;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  importRegFile(reg_,
                "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\"x\"=\"1\"\r\n\"y\"=dword:00000002\r\n\r\n"
                "[-HKEY_CURRENT_USER\\Software\\B]\r\n\r\n[HKEY_CURRENT_USER\\Software\\C]\r\n\"x\"=-\r\n",
                [&](size_t keys, size_t applied, size_t changes) { heard.push_back({keys, applied, changes}); });
  // The six changes are key A, its two values, the deletion of B, key C and the deletion of its
  // value. Calls come at keys only: A is change 1, B is change 4 after A's values, and C is change
  // 5. The last change is a value, so no call reports 6 of 6.
  EXPECT_EQ(heard, (std::vector<Heard>{{1, 1, 6}, {2, 4, 6}, {3, 5, 6}}));
  // The two zero bytes are the UTF-16 terminator that the import adds to a quoted text.
  EXPECT_EQ(query(kHKeyCurrentUser, u"Software\\A", u"x"), utf16(u"1") + std::string(2, '\0'));
}

}  // namespace
