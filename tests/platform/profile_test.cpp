#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "qor/platform.h"
#include "support/scratch.h"

using namespace qor;

std::string readBytes(const std::filesystem::path& p) { return qor::test::ScratchPrefix::read(p); }
void writeBytes(const std::filesystem::path& p, const std::string& b) { qor::test::ScratchPrefix::write(p, b); }

namespace {

// The helpers pass the full host path of prova.ini, so the rule that places a bare name in the
// Windows folder plays no part except where a test calls the profile directly.
class PlatformProfile : public ::testing::Test {
 protected:
  std::filesystem::path driveC() const { return scratch_.driveC(); }
  std::string file() const { return (scratch_.dir() / "prova.ini").string(); }
  Text fileName() const { return fromUtf8(file()); }

  // The value read with a buffer of `capacity`, and the count returned.
  std::pair<Text, int32_t> get(std::optional<TextView> section, std::optional<TextView> key,
                               TextView fallback = u"(nessuno)", int32_t capacity = 1024) {
    Text out;
    const int32_t n = platform_.profile().getString(section, key, fallback, out, capacity, fileName());
    return {out, n};
  }
  int32_t put(std::optional<TextView> section, std::optional<TextView> key,
              std::optional<TextView> value) {
    return platform_.profile().writeString(section, key, value, fileName());
  }

  test::ScratchPrefix scratch_;
  LinuxPlatform platform_;
};

TEST_F(PlatformProfile, ReadsByTheWindowsRules) {
  // Mixes CRLF and LF, blanks around names and values, a key before any section, a line without an
  // equals sign and a second section whose name differs only in case.
  writeBytes(file(),
             "; intestazione\r\n"
             "fuori=sezione\r\n"
             "[Generale]\r\n"
             "  Nome =  Mario Rossi  \r\n"
             "Citta=\"  Milano \"\r\n"
             "Apici='x'\r\n"
             "Mezzo=\"a\r\n"
             "Vuoto=\r\n"
             ";Commento=no\r\n"
             "riga senza uguale\n"
             "Uguali=a=b\n"
             "\tTab\t=\tt\t\n"
             "[ Altro ]\r\n"
             "Nome=secondo\r\n"
             "[GENERALE]\r\n"
             "Dopo=duplicata\r\n"
             "\xe8=\x80\r\n");
  struct Case {
    TextView section, key;
    Text value;
  };
  // Names match without regard to case or outer blanks. Values lose their outer blanks and then
  // one matching pair of quotes, so `"  Milano "` keeps the blanks inside, while the unpaired
  // quote in `"a` stays. Only the first equals sign divides, so "Uguali=a=b" gives "a=b". A key
  // that is present but empty gives an empty text, not the fallback.
  const Case cases[] = {
      {u"generale", u"NOME", u"Mario Rossi"},
      {u"Generale", u"Citta", u"  Milano "},
      {u"Generale", u"Apici", u"x"},
      {u"Generale", u"Mezzo", u"\"a"},
      {u"Generale", u"Vuoto", u""},
      {u"Generale", u"Uguali", u"a=b"},
      {u"Generale", u"Tab", u"t"},
      {u"Generale", u";Commento", u"(nessuno)"},
      {u"Generale", u"riga senza uguale", u"(nessuno)"},
      {u"Generale", u"fuori", u"(nessuno)"},
      {u"Generale", u"Dopo", u"(nessuno)"},  // only the first section of a name counts
      {u"altro", u"nome", u"secondo"},
      {u" Altro ", u" Nome ", u"secondo"},
      {u"Manca", u"Nome", u"(nessuno)"},
  };
  for (const Case& c : cases) {
    const auto [value, count] = get(c.section, c.key);
    EXPECT_EQ(value, c.value) << toUtf8(c.section) << "/" << toUtf8(c.key);
    EXPECT_EQ(count, static_cast<int32_t>(c.value.size()));
  }
  EXPECT_EQ(get(u"GENERALE", u"\u00c8").first, u"(nessuno)");  // the duplicate is not read
  writeBytes(file(), "[S]\r\n\xe8=\x80\r\n");
  EXPECT_EQ(get(u"s", u"\u00c8").first, u"\u20ac");
}

// Windows' profile reader ends a line at a carriage return alone as well as
// at CR LF and LF, so a file written with old Mac line ends reads key by
// key; a write puts every line back with CR LF.
TEST_F(PlatformProfile, ALineEndsAtACarriageReturnAlone) {
  writeBytes(file(), "[section1]\rname1=val1\rname2=\"val2\"\r[section2]\rn1=s2 v1\r\n\nn2=s2 v2\r");
  EXPECT_EQ(get(u"section1", u"name1"), std::make_pair(Text(u"val1"), 4));
  EXPECT_EQ(get(u"section1", u"name2"), std::make_pair(Text(u"val2"), 4));
  EXPECT_EQ(get(u"section2", u"n1"), std::make_pair(Text(u"s2 v1"), 5));
  EXPECT_EQ(get(u"section2", u"n2"), std::make_pair(Text(u"s2 v2"), 5));
  EXPECT_EQ(get(std::nullopt, u"x"), std::make_pair(Text(u"section1\0section2\0", 18), 18));
  EXPECT_EQ(get(u"section1", std::nullopt), std::make_pair(Text(u"name1\0name2\0", 12), 12));
  EXPECT_EQ(put(u"SECTION1", u"NAME1", u"nuovo"), 1);
  EXPECT_EQ(readBytes(file()),
            "[section1]\r\nname1=nuovo\r\nname2=\"val2\"\r\n[section2]\r\nn1=s2 v1\r\n\r\nn2=s2 v2\r\n");
}

TEST_F(PlatformProfile, AtMostCapacityLessOneCharactersAreCopied) {
  writeBytes(file(), "[S]\r\nLungo=" + std::string(1500, 'x') + "\r\n");
  auto [value, count] = get(u"S", u"Lungo");
  // The default capacity is 1024 and one place is kept for the closing NUL, which leaves 1023 of
  // the 1500 characters.
  EXPECT_EQ(count, 1023);
  EXPECT_EQ(value, Text(1023, u'x'));
  EXPECT_EQ(get(u"S", u"Lungo", u"", 5), std::make_pair(Text(u"xxxx"), 4));
  // With no room at all the result is empty and the count 0; it must not become -1.
  EXPECT_EQ(get(u"S", u"Lungo", u"", 0), std::make_pair(Text(), 0));
  // The fallback is cut the same way and loses its trailing blanks.
  EXPECT_EQ(get(u"S", u"Manca", u"abcdef  ", 4), std::make_pair(Text(u"abc"), 3));
  EXPECT_EQ(get(u"S", u"Manca", u" ab  "), std::make_pair(Text(u" ab"), 3));
}

TEST_F(PlatformProfile, AMissingSectionOrKeyListsTheNames) {
  writeBytes(file(), "[Uno]\r\na=1\r\nB=2\r\n[Due]\r\nc=3\r\n");
  // Each name is followed by a NUL that counts: 3 + 1 + 3 + 1 = 8.
  EXPECT_EQ(get(std::nullopt, u"x"), std::make_pair(Text(u"Uno\0Due\0", 8), 8));
  EXPECT_EQ(get(u"uno", std::nullopt), std::make_pair(Text(u"a\0B\0", 4), 4));
  // Only whole names are listed. Five characters would fit, but "Due" with its NUL needs four
  // after the first four, so it is left out altogether.
  EXPECT_EQ(get(std::nullopt, u"x", u"", 6), std::make_pair(Text(u"Uno\0", 4), 4));
  // A list of keys for an unknown section is empty; the fallback is not used for it.
  EXPECT_EQ(get(u"manca", std::nullopt), std::make_pair(Text(), 0));
}

TEST_F(PlatformProfile, WritesReplaceInPlaceAddAtTheEndOfTheSectionAndKeepOtherLines) {
  struct Case {
    std::string before;
    std::optional<TextView> key, value;
    std::string after;
  };
  const std::string start = "; note\r\n[Sez]\r\nA=1\r\n; dentro\r\n\r\n[Altra]\r\nA=2\r\n";
  // A replaced line keeps the key as the file spells it but loses blanks around the equals sign,
  // while blanks in the new value stay. A new key goes after the last one, ahead of the comment
  // that follows it. Removing the section takes its comment and blank line along. A write also
  // turns LF into CRLF and ends an unfinished last line, and a section not found is added as the
  // caller spells it.
  const Case cases[] = {
      {start, u"a", u"9", "; note\r\n[Sez]\r\nA=9\r\n; dentro\r\n\r\n[Altra]\r\nA=2\r\n"},
      {start, u"  B ", u" due ", "; note\r\n[Sez]\r\nA=1\r\nB= due \r\n; dentro\r\n\r\n[Altra]\r\nA=2\r\n"},
      {start, u"A", std::nullopt, "; note\r\n[Sez]\r\n; dentro\r\n\r\n[Altra]\r\nA=2\r\n"},
      {start, std::nullopt, std::nullopt, "; note\r\n[Altra]\r\nA=2\r\n"},
      {"[Sez]\nA=1\n", u"C", u"3", "[Sez]\r\nA=1\r\nC=3\r\n"},
      {"[Sez]", u"C", u"3", "[Sez]\r\nC=3\r\n"},
      {"[Altra]\r\nx=1", u"C", u"3", "[Altra]\r\nx=1\r\n[sez]\r\nC=3\r\n"},
      {"", u"C", u"", "[sez]\r\nC=\r\n"},
      {"[Sez]\r\nA = 1\r\n", u"A", u"2", "[Sez]\r\nA=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    writeBytes(file(), c.before);
    EXPECT_EQ(put(u"sez", c.key, c.value), 1);
    EXPECT_EQ(readBytes(file()), c.after);
  }
}

TEST_F(PlatformProfile, AByteOrderMarkIsKeptAndTheTextReadThroughTheAnsiCodePage) {
  struct Case {
    std::string mark, body, after;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF", "[S]\r\nk=\xE2\x82\xAC \xC4\x81\r\n", "[S]\r\nk=\xE2\x82\xAC \xC4\x81\r\nn=\xC3\xA8\r\n"},
      {"\xFF\xFE", std::string("[\0S\0]\0\r\0\n\0k\0=\0\xAC\x20 \0\x01\x01", 20),
       std::string("[\0S\0]\0\r\0\n\0k\0=\0\xAC\x20 \0\x01\x01\r\0\n\0n\0=\0\xE8\0\r\0\n\0", 34)},
  };
  for (const Case& c : cases) {
    writeBytes(file(), c.mark + c.body);
    EXPECT_EQ(get(u"S", u"k").first, u"\u20ac ?");
    EXPECT_EQ(put(u"S", u"n", u"\u00e8"), 1);
    EXPECT_EQ(readBytes(file()), c.mark + c.after);
  }
  std::filesystem::remove(file());
  EXPECT_EQ(put(u"S", u"k", u"\u20ac\u0101"), 1);  // a new file is ANSI
  EXPECT_EQ(readBytes(file()), "[S]\r\nk=\x80?\r\n");
}

TEST_F(PlatformProfile, NamesThatWouldChangeTheStructureAreRefused) {
  writeBytes(file(), "[S]\r\nk=1\r\n");
  struct Case {
    TextView section, key, value;
  };
  // A bracket, an equals sign, a leading semicolon or a line break in these places would be read
  // back as a different section, key or line, so the write returns 0 and the file stays as it is.
  const Case cases[] = {
      {u"a]b", u"k", u"v"},  {u"a\r\n[x", u"k", u"v"}, {u"S", u"a=b", u"v"},
      {u"S", u"[k", u"v"},   {u"S", u";k", u"v"},      {u"S", u"k\n", u"v"},
      {u"S", u"k", u"v\r\nx=1"}, {u"S", u"k", u"v\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(put(c.section, c.key, c.value), 0) << toUtf8(c.section) << toUtf8(c.key) << toUtf8(c.value);
  }
  EXPECT_EQ(readBytes(file()), "[S]\r\nk=1\r\n");
  // A text ends at its first NUL, as the 8-bit functions take it.
  EXPECT_EQ(put(u"S", Text(u"k\0x", 3), Text(u"2\0\r\n", 4)), 1);
  EXPECT_EQ(readBytes(file()), "[S]\r\nk=2\r\n");
  // A write without a section fails, but three nulls together report success.
  EXPECT_EQ(put(std::nullopt, u"k", u"v"), 0);
  EXPECT_EQ(put(std::nullopt, std::nullopt, std::nullopt), 1);
}

TEST_F(PlatformProfile, AnUnchangedValueLeavesTheFileAloneAndAWriteReplacesIt) {
  writeBytes(file(), "[S]\r\nk=1\r\n");
  ::chmod(file().c_str(), 0640);
  struct stat before, after;
  ASSERT_EQ(::stat(file().c_str(), &before), 0);
  // The same value under another spelling of the key, and the removal of a key that is not there,
  // count as done without a new file; the inode stays the same.
  EXPECT_EQ(put(u"S", u"K", u"1"), 1);
  EXPECT_EQ(put(u"S", u"x", std::nullopt), 1);
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(put(u"S", u"k", u"2"), 1);
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  // A new inode shows that the change was written to another file which then took this name, not
  // written over the old bytes.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0640u);  // the mode goes to the new version
  // Nothing is left beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(scratch_.dir())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Neither a temporary nor a lock file may remain; "prefix" belongs to the scratch folder.
  EXPECT_EQ(names, (std::vector<std::string>{"prefix", "prova.ini"}));
}

TEST_F(PlatformProfile, ALinkIsFollowedAndAWriteThatCannotBeDoneReturnsZero) {
  const std::filesystem::path real = scratch_.dir() / "vero.ini";
  writeBytes(real, "[S]\r\n");
  std::filesystem::create_symlink(real, file());
  EXPECT_EQ(put(u"S", u"k", u"1"), 1);
  // The new version has to replace the target of the link; replacing the link itself would leave
  // vero.ini with its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(readBytes(real), "[S]\r\nk=1\r\n");

  const Text missingFolder = fromUtf8((scratch_.dir() / "manca" / "a.ini").string());
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"1", missingFolder), 0);
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"1", u""), 0);
  // A drive that is not mapped raises no error here: the write returns 0 and the read below gives
  // its fallback.
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"1", u"Q:\\a.ini"), 0);  // no drive Q
  Text out;
  EXPECT_EQ(platform_.profile().getString(u"S", u"k", u"d", out, 10, u"Q:\\a.ini"), 1);
  EXPECT_EQ(out, u"d");
  // Removing from a missing file succeeds and creates nothing.
  EXPECT_EQ(platform_.profile().writeString(u"S", std::nullopt, std::nullopt, missingFolder), 1);
}

TEST_F(PlatformProfile, ABareNameIsInTheWindowsFolderOfThePrefix) {
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"1", u"Gestione.ini"), 1);
  EXPECT_EQ(readBytes(driveC() / "windows" / "Gestione.ini"), "[S]\r\nk=1\r\n");
  Text out;
  // Reading through the full Windows path reaches the same file that the bare name wrote.
  EXPECT_EQ(platform_.profile().getString(u"s", u"K", u"", out, 1024, u"C:\\windows\\Gestione.ini"), 1);
  EXPECT_EQ(out, u"1");
  // The cast is unchecked and relies on LinuxPlatform keeping a FileProfile behind `profile()`.
  EXPECT_EQ(static_cast<FileProfile&>(platform_.profile()).filePath(u"a.ini"),
            (driveC() / "windows" / "a.ini").string());
}

// Windows opens an INI file whatever the case of its name or of the folders
// before it: a write replaces the file there (the new version is renamed
// over that spelling) instead of making a second file, and "C:\Windows" is
// the Windows folder.
TEST_F(PlatformProfile, AFileIsFoundWithoutRegardToCase) {
  const std::filesystem::path windows = driveC() / "windows";
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"v1", u"Prova.ini"), 1);
  Text out;
  EXPECT_EQ(platform_.profile().getString(u"S", u"k", u"default", out, 1024, u"PROVA.INI"), 2);
  EXPECT_EQ(out, u"v1");
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"v2", u"PROVA.INI"), 1);
  EXPECT_EQ(platform_.profile().writeString(u"S", u"j", u"v3", u"c:\\WINDOWS\\prova.ini"), 1);
  EXPECT_EQ(readBytes(windows / "Prova.ini"), "[S]\r\nk=v2\r\nj=v3\r\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(windows)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Prova.ini"});  // no second file, no temporary left

  writeBytes(driveC() / "Dati" / "Conf.INI", "[Ditta]\r\nNome=Rossi\r\n");
  EXPECT_EQ(platform_.profile().getString(u"ditta", u"nome", u"", out, 1024, u"C:\\DATI\\conf.ini"), 5);
  EXPECT_EQ(out, u"Rossi");
  EXPECT_EQ(platform_.profile().writeString(u"Ditta", u"Nome", u"Bianchi", u"c:\\dati\\CONF.ini"), 1);
  EXPECT_EQ(readBytes(driveC() / "Dati" / "Conf.INI"), "[Ditta]\r\nNome=Bianchi\r\n");
  EXPECT_FALSE(std::filesystem::exists(driveC() / "dati"));
}

// A path into the Windows folder can be written on a new prefix too: that
// folder is there on every Windows machine.
TEST_F(PlatformProfile, AFullPathIntoTheWindowsFolderOfANewPrefixIsWritten) {
  ASSERT_FALSE(std::filesystem::exists(driveC() / "windows"));
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"1", u"C:\\Windows\\prova.ini"), 1);
  EXPECT_EQ(readBytes(driveC() / "windows" / "prova.ini"), "[S]\r\nk=1\r\n");
  EXPECT_EQ(platform_.profile().writeString(u"S", u"k", u"1", u"C:\\Windows\\manca\\prova.ini"), 0);
}

TEST_F(PlatformProfile, WritersInManyProcessesLoseNoUpdate) {
  // The 240 keys all go into one section of one file. Every write carries the whole file over, so
  // two writers working from the same old version would lose one of the keys.
  constexpr int kProcesses = 6, kKeys = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      LinuxPlatform child;
      int failures = 0;
      for (int k = 0; k < kKeys; ++k) {
        const Text key = fromUtf8("p" + std::to_string(p) + "k" + std::to_string(k));
        failures += child.profile().writeString(u"S", key, key, fromUtf8(file())) == 0;
      }
      ::_exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < kProcesses; ++p) {
    for (int k = 0; k < kKeys; ++k) {
      const Text key = fromUtf8("p" + std::to_string(p) + "k" + std::to_string(k));
      // Each value equals its key, so a lost update shows up as the fallback and a mixed-up one as
      // another key.
      EXPECT_EQ(get(u"S", key).first, key);
    }
  }
}

// A writer killed between making its new version and the rename leaves the
// copy behind; the next writer of the file, holding the lock, knows no live
// writer owns one and removes it. Names that only look alike stay.
TEST_F(PlatformProfile, TheNextWriterRemovesCopiesThatKilledWritersLeft) {
  ASSERT_EQ(put(u"S", u"k", u"1"), 1);
  const std::filesystem::path folder = scratch_.dir();
  const std::vector<std::string> orphans = {".prova.ini.AbC123", ".prova.ini.zzzzzz"};
  const std::vector<std::string> others = {".prova.ini.AbC12", ".prova.ini.AbC1234", ".prova.ini.AbC-12",
                                           ".altro.ini.AbC123", "prova.ini.AbC123"};
  for (const std::string& n : orphans) writeBytes(folder / n, std::string(1000, 'x'));
  for (const std::string& n : others) writeBytes(folder / n, "keep");
  std::filesystem::create_directory(folder / ".prova.ini.Dir123");
  std::filesystem::create_symlink(folder / "prova.ini", folder / ".prova.ini.Lnk123");
  ASSERT_EQ(put(u"S", u"k", u"2"), 1);
  for (const std::string& n : orphans) EXPECT_FALSE(std::filesystem::exists(folder / n)) << n;
  for (const std::string& n : others) EXPECT_EQ(readBytes(folder / n), "keep") << n;
  EXPECT_TRUE(std::filesystem::is_directory(folder / ".prova.ini.Dir123"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / ".prova.ini.Lnk123"));
  EXPECT_EQ(get(u"S", u"k").first, u"2");
}

}  // namespace

namespace {

// A read keeps the parsed file only while a stat finds the very version it
// read: an editor that rewrites the file in place with the same length, or
// even puts its old modification time back, is seen at once.
TEST_F(PlatformProfile, ReadsSeeEveryChangeOfTheFile) {
  writeBytes(file(), "[S]\r\nk=v1\r\n");
  // Settled: older than the clock tick in which a change could hide.
  ::usleep(120000);
  EXPECT_EQ(get(u"S", u"k").first, u"v1");
  EXPECT_EQ(get(u"S", u"k").first, u"v1");  // from the kept parse
  struct stat before{};
  ASSERT_EQ(::stat(file().c_str(), &before), 0);

  // In place, same length, the old times put back: only the change time moves.
  {
    std::FILE* f = std::fopen(file().c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fputs("[S]\r\nk=v2\r\n", f);
    std::fclose(f);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file().c_str(), times, 0), 0);
  }
  EXPECT_EQ(get(u"S", u"k").first, u"v2");

  // Written at once after a read: never taken for the version read.
  writeBytes(file(), "[S]\r\nk=v3\r\n");
  EXPECT_EQ(get(u"S", u"k").first, u"v3");
  writeBytes(file(), "[S]\r\nk=v4\r\n");
  EXPECT_EQ(get(u"S", u"k").first, u"v4");

  // Replaced by another name's rename, and removed.
  ::usleep(120000);
  EXPECT_EQ(get(u"S", u"k").first, u"v4");
  writeBytes(file() + ".new", "[S]\r\nk=v5\r\n");
  ASSERT_EQ(::rename((file() + ".new").c_str(), file().c_str()), 0);
  EXPECT_EQ(get(u"S", u"k").first, u"v5");
  ASSERT_EQ(::unlink(file().c_str()), 0);
  EXPECT_EQ(get(u"S", u"k").first, u"(nessuno)");
}

}  // namespace
