/*
 * Tests a registry kept in an SQLite file, from keys, values and handles to the seeding of a new
 * prefix. Most tests share a fixture that points one registry at registry.db in a scratch folder,
 * so they start on a store not yet made. Calls answer with a status and hand results back through
 * reference arguments, and a handle from create or openKey feeds the later calls. Some tests open
 * further connections on the same file to see what is really stored. Others check ANSI conversion
 * and path splitting with no store at all.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlite_registry.h"
#include "platform/text_file.h"
#include "qor/platform.h"
#include "support/scratch.h"

using namespace qor;

namespace {

// Adds no terminator and no mark in front: "%TEMP%" gives 12 bytes, the maxValueLen expected
// below. A test that wants a stored NUL passes it in with an explicit length.
std::string utf16(std::u16string_view t) { return encodeText(t, TextEncoding::Utf16LE, false); }

class PlatformRegistry : public ::testing::Test {
 protected:
  std::string file() const { return (scratch_.dir() / "registry.db").string(); }

  // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed creation is
  // recorded and the test goes on with whatever h holds, 0 unless the call wrote to it.
  int32_t create(int32_t root, TextView path) {
    int32_t h = 0;
    EXPECT_EQ(reg_.createKey(root, path, h), kRegOk);
    return h;
  }
  // Walks the indexes from 0 until the status is not kRegOk. An error therefore ends the walk just
  // as the end does, and a bad handle looks like a key without subkeys.
  std::vector<Text> subKeys(int32_t h) {
    std::vector<Text> names;
    Text name;
    for (uint32_t i = 0; reg_.enumKey(h, i, name) == kRegOk; ++i) names.push_back(name);
    return names;
  }
  std::vector<Text> valueNames(int32_t h) {
    std::vector<Text> names;
    Text name;
    uint32_t kind;
    std::string data;
    for (uint32_t i = 0; reg_.enumValue(h, i, name, kind, data) == kRegOk; ++i) names.push_back(name);
    return names;
  }

  // Must stay declared before reg_: members are built in this order, and the initialiser of reg_
  // calls file(), which reads scratch_.
  test::ScratchPrefix scratch_;
  SqliteRegistry reg_{file()};
};

TEST_F(PlatformRegistry, KeysAreCreatedAlongThePathAndOpenWithoutCase) {
  const int32_t h = create(kHKeyLocalMachine, u"SOFTWARE\\Ditta\\Fatture");
  // Handle numbers start at 0x400 and go in steps of 4, which the bad handles tried in later tests
  // rely on.
  EXPECT_GE(h, 0x400);
  EXPECT_EQ(h % 4, 0);
  // Case does not matter at any level, and one trailing backslash is accepted, unlike the leading
  // and doubled ones refused in the next test.
  for (TextView path : {u"SOFTWARE", u"software\\DITTA", u"Software\\ditta\\fatture",
                        u"SOFTWARE\\Ditta\\Fatture\\"}) {
    int32_t o = 0;
    EXPECT_EQ(reg_.openKey(kHKeyLocalMachine, path, o), kRegOk) << toUtf8(path);
    EXPECT_NE(o, h);  // every open is a handle of its own
    EXPECT_EQ(reg_.closeKey(o), kRegOk);
  }
  int32_t o = 0;
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"SOFTWARE\\Ditta", o), kRegNotFound);
  EXPECT_EQ(reg_.openKey(kHKeyLocalMachine, u"SOFTWARE\\Ditta\\Altro", o), kRegNotFound);

  // Creating again with another case opens the key as first spelt.
  const int32_t again = create(kHKeyLocalMachine, u"software\\DITTA");
  create(again, u"Banche");
  int32_t soft = 0;
  ASSERT_EQ(reg_.openKey(kHKeyLocalMachine, u"SOFTWARE", soft), kRegOk);
  EXPECT_EQ(subKeys(soft), std::vector<Text>{u"Ditta"});
  // Fatture was made before Banche but is listed after it, so subkeys do not come in order of
  // creation. Values do keep the order they were written in, as a later test shows.
  EXPECT_EQ(subKeys(again), (std::vector<Text>{u"Banche", u"Fatture"}));
}

TEST_F(PlatformRegistry, PathsWithEmptyLevelsOrOverlongNamesAreRefused) {
  const int32_t h = create(kHKeyCurrentUser, u"A");
  struct Case {
    Text path;
    int32_t status;
  };
  // A backslash with no name before it is a bad path name, while a name of 256 characters is an
  // invalid parameter. Opening and creating must agree on the status.
  const Case cases[] = {
      {u"\\A", kRegBadPathname},
      {u"A\\\\B", kRegBadPathname},
      {u"\\", kRegBadPathname},
      {Text(256, u'k'), kRegInvalidParameter},
  };
  for (const Case& c : cases) {
    int32_t o = 0;
    EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, c.path, o), c.status) << toUtf8(c.path);
    EXPECT_EQ(reg_.createKey(kHKeyCurrentUser, c.path, o), c.status) << toUtf8(c.path);
  }
  // 255 characters is the longest name accepted, one less than the refused case above.
  EXPECT_GT(create(h, Text(255, u'k')), 0);
}

TEST_F(PlatformRegistry, ValuesKeepKindBytesAndFirstSpellingInTheOrderFirstWritten) {
  const int32_t h = create(kHKeyCurrentUser, u"Software\\Prova");
  // The length 4 keeps the NUL in the data; built from the literal alone, the view would stop at
  // "abc".
  const std::string sz = utf16(std::u16string_view(u"abc\0", 4));
  ASSERT_EQ(reg_.setValue(h, u"Nome", kRegSz, sz), kRegOk);
  // The bytes 2c 01 00 00 are 0x12c, or 300, with the low byte first. The explicit length keeps
  // the two zero bytes.
  ASSERT_EQ(reg_.setValue(h, u"Copie", kRegDword, std::string("\x2c\x01\0\0", 4)), kRegOk);
  // The empty name is a value like the others: it is counted, listed in its place and found by
  // queryValue.
  ASSERT_EQ(reg_.setValue(h, u"", kRegBinary, std::string("\x01\x0a\xff")), kRegOk);
  ASSERT_EQ(reg_.setValue(h, u"Vuoto", kRegNone, ""), kRegOk);
  // A rewrite with another spelling keeps the value's place and first name.
  ASSERT_EQ(reg_.setValue(h, u"NOME", kRegExpandSz, utf16(u"%TEMP%")), kRegOk);

  EXPECT_EQ(valueNames(h), (std::vector<Text>{u"Nome", u"Copie", u"", u"Vuoto"}));
  struct Case {
    TextView name;
    uint32_t kind;
    std::string data;
  };
  const Case cases[] = {
      {u"nome", kRegExpandSz, utf16(u"%TEMP%")},
      {u"COPIE", kRegDword, std::string("\x2c\x01\0\0", 4)},
      {u"", kRegBinary, "\x01\x0a\xff"},
      {u"vuoto", kRegNone, ""},
  };
  for (const Case& c : cases) {
    // Both start with values no case expects, so the call has to write them. Without this, Vuoto
    // with its empty data would pass even if data were left untouched.
    uint32_t kind = 99;
    std::string data = "x";
    ASSERT_EQ(reg_.queryValue(h, c.name, kind, data), kRegOk) << toUtf8(c.name);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(data, c.data);
  }
  uint32_t kind;
  std::string data;
  EXPECT_EQ(reg_.queryValue(h, u"Manca", kind, data), kRegNotFound);

  RegKeyInfo info;
  ASSERT_EQ(reg_.queryInfoKey(h, info), kRegOk);
  EXPECT_EQ(info.values, 4u);
  EXPECT_EQ(info.subKeys, 0u);
  // Name length counts characters, 5 for Copie and Vuoto, but data length counts bytes: 6
  // characters of "%TEMP%" at 2 bytes make 12. Nome's first data, 8 bytes, no longer matters.
  EXPECT_EQ(info.maxValueNameLen, 5u);
  EXPECT_EQ(info.maxValueLen, 12u);

  EXPECT_EQ(reg_.deleteValue(h, u"COPIE"), kRegOk);
  EXPECT_EQ(reg_.deleteValue(h, u"Copie"), kRegNotFound);
  EXPECT_EQ(valueNames(h), (std::vector<Text>{u"Nome", u"", u"Vuoto"}));
  Text name;
  // Deleting closes the gap, so the three values left have indexes 0 to 2 and 3 is past the end.
  EXPECT_EQ(reg_.enumValue(h, 3, name, kind, data), kRegNoMoreItems);
}

TEST_F(PlatformRegistry, HandlesBelongToTheCallerUntilClosed) {
  const int32_t h = create(kHKeyCurrentUser, u"A");
  EXPECT_EQ(reg_.closeKey(h), kRegOk);
  EXPECT_EQ(reg_.closeKey(h), kRegInvalidHandle);
  uint32_t kind;
  std::string data;
  EXPECT_EQ(reg_.queryValue(h, u"x", kind, data), kRegInvalidHandle);
  EXPECT_EQ(reg_.setValue(h, u"x", kRegSz, ""), kRegInvalidHandle);
  // 0 and 1 lie below the first handle, 0x401 is no multiple of 4, and 0x7fffff00 has the right
  // form but was never given out.
  for (int32_t bad : {0, 1, 0x401, 0x7fffff00}) {
    EXPECT_EQ(reg_.closeKey(bad), kRegInvalidHandle) << bad;
    int32_t o;
    EXPECT_EQ(reg_.openKey(bad, u"A", o), kRegInvalidHandle) << bad;
  }
  // The roots are never closed.
  EXPECT_EQ(reg_.closeKey(kHKeyLocalMachine), kRegOk);
  // A caller that keeps a closed number may therefore reach another key with it, here B in place
  // of A, and get no error.
  EXPECT_EQ(create(kHKeyLocalMachine, u"B"), h);  // the freed number is given again
}

TEST_F(PlatformRegistry, OnlyKeysWithoutSubKeysAreDeletedAndTheirHandlesGoStale) {
  const int32_t parent = create(kHKeyCurrentUser, u"P");
  const int32_t child = create(parent, u"C");
  ASSERT_EQ(reg_.setValue(child, u"v", kRegSz, utf16(std::u16string_view(u"1\0", 2))), kRegOk);
  // A key that still has a subkey is refused whole; nothing below it is removed on the way.
  EXPECT_EQ(reg_.deleteKey(kHKeyCurrentUser, u"P"), kRegAccessDenied);
  EXPECT_EQ(reg_.deleteKey(kHKeyCurrentUser, u"P\\X"), kRegNotFound);
  EXPECT_EQ(reg_.deleteKey(parent, u"c"), kRegOk);
  uint32_t kind;
  std::string data;
  // The handle stays open after its key is gone, so the status is kRegKeyDeleted and not
  // kRegInvalidHandle. It still has to be closed, and that succeeds.
  EXPECT_EQ(reg_.queryValue(child, u"v", kind, data), kRegKeyDeleted);
  EXPECT_EQ(reg_.setValue(child, u"v", kRegSz, ""), kRegKeyDeleted);
  RegKeyInfo info;
  EXPECT_EQ(reg_.queryInfoKey(child, info), kRegKeyDeleted);
  EXPECT_EQ(reg_.closeKey(child), kRegOk);
  // Created again, the key has none of the old values.
  const int32_t again = create(parent, u"C");
  EXPECT_EQ(reg_.queryValue(again, u"v", kind, data), kRegNotFound);
  // An empty path names the key of the handle itself. On a root the same call is refused.
  EXPECT_EQ(reg_.deleteKey(again, u""), kRegOk);  // the handle's own key
  EXPECT_EQ(reg_.deleteKey(kHKeyCurrentUser, u""), kRegAccessDenied);
  // The deletion refused at the start now succeeds, since C is gone. The parent handle, still
  // open, does not hold it back.
  EXPECT_EQ(reg_.deleteKey(kHKeyCurrentUser, u"P"), kRegOk);
}

// The two names lead to one place, checked both ways: a key made under the classes root is found
// under SOFTWARE\Classes, and one made there is listed under the classes root.
TEST_F(PlatformRegistry, ClassesRootIsTheMachineClassesKey) {
  const int32_t txt = create(kHKeyClassesRoot, u".txt");
  ASSERT_EQ(reg_.setValue(txt, u"", kRegSz, utf16(std::u16string_view(u"txtfile\0", 8))), kRegOk);
  int32_t o = 0;
  ASSERT_EQ(reg_.openKey(kHKeyLocalMachine, u"SOFTWARE\\Classes\\.TXT", o), kRegOk);
  uint32_t kind;
  std::string data;
  ASSERT_EQ(reg_.queryValue(o, u"", kind, data), kRegOk);
  EXPECT_EQ(data, utf16(std::u16string_view(u"txtfile\0", 8)));
  create(kHKeyLocalMachine, u"Software\\Classes\\htmlfile");
  EXPECT_EQ(subKeys(kHKeyClassesRoot), (std::vector<Text>{u".txt", u"htmlfile"}));
  // The key and its value in one call, as an open, a query and a close.
  data.clear();
  EXPECT_EQ(reg_.queryKeyValue(kHKeyClassesRoot, u".TXT", u"", kind, data), kRegOk);
  EXPECT_EQ(data, utf16(std::u16string_view(u"txtfile\0", 8)));
  EXPECT_EQ(reg_.queryKeyValue(kHKeyLocalMachine, u"software\\classes\\.txt\\", u"", kind, data), kRegOk);
  EXPECT_EQ(reg_.queryKeyValue(kHKeyClassesRoot, u".txt", u"manca", kind, data), kRegNotFound);
  EXPECT_EQ(reg_.queryKeyValue(kHKeyClassesRoot, u".doc", u"", kind, data), kRegNotFound);
  EXPECT_EQ(reg_.queryKeyValue(kHKeyClassesRoot, u"\\.txt", u"", kind, data), kRegBadPathname);
  // 0x400 + 4000 is a well-formed number, a thousand handles past the first, but it was never
  // given out.
  EXPECT_EQ(reg_.queryKeyValue(0x400 + 4000, u".txt", u"", kind, data), kRegInvalidHandle);
  // With an empty path the value is read from the key of the handle itself.
  EXPECT_EQ(reg_.queryKeyValue(txt, u"", u"", kind, data), kRegOk);
  EXPECT_EQ(reg_.deleteKey(kHKeyClassesRoot, u"htmlfile"), kRegOk);
  EXPECT_EQ(reg_.openKey(kHKeyLocalMachine, u"SOFTWARE\\Classes\\htmlfile", o), kRegNotFound);
}

TEST_F(PlatformRegistry, TwoConnectionsSeeEachOthersWritesAndEnumerationsFollowThem) {
  SqliteRegistry other(file());
  const int32_t h = create(kHKeyCurrentUser, u"Shared");
  ASSERT_EQ(reg_.setValue(h, u"a", kRegDword, std::string(4, '\1')), kRegOk);
  ASSERT_EQ(reg_.setValue(h, u"b", kRegDword, std::string(4, '\2')), kRegOk);
  int32_t o = 0;
  ASSERT_EQ(other.openKey(kHKeyCurrentUser, u"shared", o), kRegOk);
  Text name;
  uint32_t kind;
  std::string data;
  ASSERT_EQ(reg_.enumValue(h, 0, name, kind, data), kRegOk);
  EXPECT_EQ(name, u"a");
  // Between two steps of a walk the other connection removes the first value.
  ASSERT_EQ(other.deleteValue(o, u"a"), kRegOk);
  // Indexes are counted afresh on each call. With a removed, b has moved from 1 to 0, so a walk
  // that simply steps on misses it; code that deletes while it walks must allow for this.
  EXPECT_EQ(reg_.enumValue(h, 1, name, kind, data), kRegNoMoreItems);
  ASSERT_EQ(reg_.enumValue(h, 0, name, kind, data), kRegOk);
  EXPECT_EQ(name, u"b");
  ASSERT_EQ(other.deleteKey(kHKeyCurrentUser, u"Shared"), kRegOk);
  // The handle belongs to reg_ and the deletion to the other connection, so the key's state must
  // be looked up in the store at each use.
  EXPECT_EQ(reg_.queryValue(h, u"b", kind, data), kRegKeyDeleted);
}

// A body that returns a status other than kRegOk has its writes undone, and atomically hands the
// same status back. The creation inside must not outlive it.
TEST_F(PlatformRegistry, AnAtomicBodyThatFailsLeavesNothingBehind) {
  const int32_t st = reg_.atomically([&]() -> int32_t {
    int32_t h = 0;
    reg_.createKey(kHKeyCurrentUser, u"Half", h);
    return kRegAccessDenied;
  });
  EXPECT_EQ(st, kRegAccessDenied);
  int32_t o;
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"Half", o), kRegNotFound);
}

TEST_F(PlatformRegistry, TheDatabaseIsPrivateAndKeepsAWriteAheadLog) {
  // The file exists only after a write, so this has to come before stat.
  create(kHKeyCurrentUser, u"A");
  struct stat st;
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// Reading never makes the store: one not made yet holds the roots and
// nothing under them, and the file appears with the first write.
TEST_F(PlatformRegistry, AStoreNotMadeYetReadsAsEmptyAndTheFirstWriteMakesIt) {
  int32_t h = 0;
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"Software", h), kRegNotFound);
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"", h), kRegOk);
  // Opening a root with an empty path gives back the root itself and no new handle.
  EXPECT_EQ(h, kHKeyCurrentUser);
  Text name;
  EXPECT_EQ(reg_.enumKey(kHKeyCurrentUser, 0, name), kRegNoMoreItems);
  RegKeyInfo info;
  // Set to a wrong count beforehand, so the 0 checked below must come from the call.
  info.values = 9;
  EXPECT_EQ(reg_.queryInfoKey(kHKeyLocalMachine, info), kRegOk);
  EXPECT_EQ(info.values, 0u);
  uint32_t kind;
  std::string data;
  EXPECT_EQ(reg_.queryKeyValue(kHKeyCurrentUser, u"Software", u"x", kind, data), kRegNotFound);
  EXPECT_FALSE(std::filesystem::exists(file()));
  create(kHKeyCurrentUser, u"Software");
  EXPECT_TRUE(std::filesystem::exists(file()));
  EXPECT_EQ(reg_.openKey(kHKeyCurrentUser, u"software", h), kRegOk);
}

// A prefix no one may write in (a read-only copy, a locked-down machine):
// the store is read as it stands, and a write is refused, not a read.
TEST_F(PlatformRegistry, AStoreInAFolderNoOneMayWriteIsReadAsItStands) {
  {
    // The block ends this connection before the permissions change, so the data is written and the
    // connection closed when the reader starts.
    SqliteRegistry earlier(file());
    int32_t h = 0;
    ASSERT_EQ(earlier.createKey(kHKeyCurrentUser, u"Software\\Ditta", h), kRegOk);
    ASSERT_EQ(earlier.setValue(h, u"Nome", kRegSz, utf16(u"stored")), kRegOk);
  }
  const std::string folder = scratch_.dir().string();
  ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
  // The folder matters as much as the file, because SQLite keeps its log and shared-memory files
  // beside the database.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // Giving up root cannot be taken back, so it is done in a child process. The group goes first,
  // since after setuid the right to change it is lost.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports only by exit code: 10 the user could not be changed, 11 the read failed, 12
  // the data differed, 13 the write was not refused. _exit skips the destructors and gtest's own
  // reporting, which belong to the parent.
  if (child == 0) {
    // Root is bound by no permission: the reader is another user then.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    SqliteRegistry reader(file());
    uint32_t kind = 0;
    std::string data;
    if (reader.queryKeyValue(kHKeyCurrentUser, u"Software\\Ditta", u"Nome", kind, data) != kRegOk) ::_exit(11);
    if (data != utf16(u"stored")) ::_exit(12);
    int32_t h = 0;
    if (reader.createKey(kHKeyCurrentUser, u"Software\\Altro", h) != kRegAccessDenied) ::_exit(13);
    ::_exit(0);
  }
  // -1 does not read as a normal exit, so a failed waitpid fails the test. The folder's mode is
  // given back before the checks, or its contents could not be removed.
  int status = -1;
  ::waitpid(child, &status, 0);
  ::chmod(folder.c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PlatformRegistryAnsi, NamesAndTextDataCrossTheAnsiCodePage) {
  EXPECT_EQ(ansiName(u"Citt\u00e0 \u20ac"), u"Citt\u00e0 \u20ac");
  EXPECT_EQ(ansiName(u"\u0101x"), u"?x");
  EXPECT_EQ(ansiName(Text(u"ab\0cd", 5)), u"ab");
  // Text kinds are converted character by character: 80 becomes U+20AC, stored as ac 20, e8
  // becomes e8 00 and the NUL becomes two zero bytes, so 3 bytes grow to 6.
  EXPECT_EQ(storedFromAnsi(kRegSz, std::string("\x80\xe8\0", 3)), std::string("\xac\x20\xe8\0\0\0", 6));
  EXPECT_EQ(ansiFromStored(kRegSz, std::string("\xac\x20\xe8\0\0\0", 6)), std::string("\x80\xe8\0", 3));
  // Read in pairs, 61 00 is a, 01 01 is U+0101, which the code page lacks and so becomes a
  // question mark, and 00 00 is the NUL.
  EXPECT_EQ(ansiFromStored(kRegMultiSz, std::string("a\0\x01\x01\0\0", 6)), std::string("a?\0", 3));
  // The lone b counts as a character whose high byte is zero; it is not dropped.
  EXPECT_EQ(ansiFromStored(kRegExpandSz, std::string("a\0b", 3)), "ab");  // an odd last byte
  // Kinds that hold no text pass through byte for byte, in both directions.
  EXPECT_EQ(storedFromAnsi(kRegBinary, "\x80\x01"), "\x80\x01");
  EXPECT_EQ(ansiFromStored(kRegDword, std::string("\x10\0\0\0", 4)), std::string("\x10\0\0\0", 4));
}

TEST(PlatformRegistryPaths, RootsByFullNameOrAbbreviationWithoutCase) {
  struct Case {
    TextView path;
    bool ok;
    int32_t root;
    TextView sub;
  };
  // The root's name must match whole, up to the first backslash or the end: HKLMX is refused
  // although it begins with HKLM. A backslash right after the root leaves an empty sub path.
  const Case cases[] = {
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\X", true, kHKeyLocalMachine, u"SOFTWARE\\X"},
      {u"hklm\\Software", true, kHKeyLocalMachine, u"Software"},
      {u"HKCU", true, kHKeyCurrentUser, u""},
      {u"HKEY_CLASSES_ROOT\\.txt", true, kHKeyClassesRoot, u".txt"},
      {u"HKU\\.DEFAULT", true, kHKeyUsers, u".DEFAULT"},
      {u"HKCC\\", true, kHKeyCurrentConfig, u""},
      {u"HKLMX\\A", false, 0, u""},
      {u"", false, 0, u""},
  };
  for (const Case& c : cases) {
    int32_t root = 0;
    Text sub;
    EXPECT_EQ(splitKeyPath(c.path, root, sub), c.ok) << toUtf8(c.path);
    if (!c.ok) continue;
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(sub, c.sub);
  }
  EXPECT_EQ(rootName(kHKeyCurrentUser), u"HKEY_CURRENT_USER");
  EXPECT_EQ(rootName(0x400), u"");
}

// Holds no registry of its own: a test either lets LinuxPlatform make the prefix or opens the
// store itself.
class PlatformRegistrySeed : public ::testing::Test {
 protected:
  std::filesystem::path prefix() const { return scratch_.dir() / "prefix"; }
  std::filesystem::path driveC() const { return scratch_.driveC(); }
  test::ScratchPrefix scratch_;
};

TEST_F(PlatformRegistrySeed, ANewPrefixHoldsTheMachineFactsAndItsFolders) {
  LinuxPlatform platform;
  Registry& reg = platform.registry();
  // The second platform is a temporary, yet its registry has the same address, so the registry is
  // not owned by one platform object.
  EXPECT_EQ(&reg, &LinuxPlatform().registry());  // one per prefix for the process
  struct Case {
    int32_t root;
    TextView key, value;
    uint32_t kind;
  };
  const Case cases[] = {
      {kHKeyCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager",
       u"ThemeActive", kRegSz},
      {kHKeyClassesRoot, u".txt", u"", kRegSz},
      {kHKeyClassesRoot, u"htmlfile\\shell\\open\\command", u"", kRegSz},
      {kHKeyLocalMachine, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
       u"CurrentMajorVersionNumber", kRegDword},
      {kHKeyCurrentUser, u"Environment", u"Temp", kRegSz},
  };
  for (const Case& c : cases) {
    int32_t h = 0;
    ASSERT_EQ(reg.openKey(c.root, c.key, h), kRegOk) << toUtf8(c.key);
    uint32_t kind;
    std::string data;
    EXPECT_EQ(reg.queryValue(h, c.value, kind, data), kRegOk) << toUtf8(c.value);
    EXPECT_EQ(kind, c.kind);
    reg.closeKey(h);
  }
  int32_t h = 0;
  ASSERT_EQ(reg.openKey(kHKeyCurrentUser, u"Environment", h), kRegOk);
  uint32_t kind;
  std::string data;
  ASSERT_EQ(reg.queryValue(h, u"TEMP", kind, data), kRegOk);
  const Text temp = fromAnsi(ansiFromStored(kind, data));
  EXPECT_TRUE(temp.starts_with(u"C:\\users\\")) << toUtf8(temp);
  // The 20 characters are the 19 of the path's end and the stored NUL, which survives the
  // conversion to ANSI and back.
  EXPECT_TRUE(temp.ends_with(Text(u"\\AppData\\Local\\Temp\0", 20))) << toUtf8(temp);
  EXPECT_EQ(temp.find(u"{user}"), Text::npos);
  // The NUL is cut off before the path is mapped to the host, where the folder must already exist.
  EXPECT_TRUE(std::filesystem::is_directory(platform.hostPath(temp.substr(0, temp.size() - 1))));
  for (const char* folder : {"windows/system32", "windows/Fonts", "Program Files/Common Files",
                             "ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp"}) {
    EXPECT_TRUE(std::filesystem::is_directory(driveC() / folder)) << folder;
  }
}

TEST_F(PlatformRegistrySeed, TheSeedIsImportedOnce) {
  // No platform has made the prefix here, so the folder for registry.db is made by hand.
  std::filesystem::create_directories(prefix());
  SqliteRegistry first((prefix() / "registry.db").string());
  EXPECT_TRUE(first.seed(prefixSeed(u"mario")));
  SqliteRegistry second((prefix() / "registry.db").string());
  // The second object never seeded anything itself, so the refusal has to come from what the file
  // holds.
  EXPECT_FALSE(second.seed(prefixSeed(u"mario")));
  int32_t h = 0;
  EXPECT_EQ(second.openKey(kHKeyLocalMachine, u"SOFTWARE\\Classes\\.htm", h), kRegOk);
}

}  // namespace
