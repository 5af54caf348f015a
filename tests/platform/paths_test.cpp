#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qor/platform.h"
#include "support/test_util.h"

namespace fs = std::filesystem;

namespace {

using qor::test::errorOf;
using qor::test::ScopedEnv;

class PlatformPaths : public ::testing::Test {
 protected:
  // Gives the nine permission bits, or 0 when the path cannot be examined, which never equals the
  // 0700 expected below.
  static unsigned mode(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }

  qor::test::ScratchFolder scratch_;
  const fs::path& dir_ = scratch_.path();
  qor::LinuxPlatform platform_;
};

TEST_F(PlatformPaths, WindowsPathsMapIntoThePrefixAndTheMappedDrives) {
  const std::string prefix = (dir_ / "prefix").string();
  ScopedEnv p("QOR_PREFIX", prefix.c_str());
  // The trailing slash is deliberate input: "D:\Export\a.txt" must still come out with a single
  // slash after "dati".
  ScopedEnv d("QOR_DRIVE_D", "/mnt/dati/");
  ScopedEnv e("QOR_DRIVE_E", nullptr);
  const std::string c = prefix + "/drive_c";
  struct Case {
    std::u16string windows;
    std::string host;
  };
  // The drive letter matches in either case, and "C:Dati" is taken from the root of the drive, as
  // there is no current folder per drive. Letters outside ASCII come out as UTF-8.
  const std::vector<Case> cases = {
      {u"C:\\Dati\\Fatture.txt", c + "/Dati/Fatture.txt"},
      {u"c:/Dati\\Fatture.txt", c + "/Dati/Fatture.txt"},
      {u"C:\\", c + "/"},
      {u"C:", c + "/"},
      {u"C:Dati", c + "/Dati"},
      {u"C:\\Citt\u00e0\\", c + "/Citt\xc3\xa0/"},
      {u"D:\\Export\\a.txt", "/mnt/dati/Export/a.txt"},
      {u"d:\\", "/mnt/dati/"},
      {u"/var/lib/x.txt", "/var/lib/x.txt"},
      {u"/var/lib\\x.txt", "/var/lib/x.txt"},
      {u"Dati\\Sub\\x.txt", "Dati/Sub/x.txt"},
      {u"x.txt", "x.txt"},
      {u"\\\\server\\share\\x", "//server/share/x"},
      {u"", ""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(platform_.hostPath(k.windows), k.host);
  }
  EXPECT_EQ(errorOf([&] { platform_.hostPath(u"E:\\x.txt"); }), qor::kPathNotFound);
}

// On Windows ".." at the root of a drive stays at that root, so a Windows
// path never leaves its drive, nor the prefix.
TEST_F(PlatformPaths, ParentFoldersStopAtTheRootOfTheDrive) {
  const std::string prefix = (dir_ / "prefix").string();
  ScopedEnv p("QOR_PREFIX", prefix.c_str());
  ScopedEnv d("QOR_DRIVE_D", (dir_ / "dati").c_str());
  const fs::path c = fs::path(prefix) / "drive_c";
  const std::pair<std::u16string, fs::path> cases[] = {
      {u"C:\\Dati\\..\\win.ini", c / "win.ini"},
      {u"C:\\..\\win.ini", c / "win.ini"},
      {u"C:\\Dati\\..\\..\\..\\..\\Windows\\win.ini", c / "windows" / "win.ini"},
      {u"D:\\..\\x.txt", dir_ / "dati" / "x.txt"},
  };
  for (const auto& [windows, host] : cases) {
    const std::string mapped = platform_.hostPath(windows);
    EXPECT_EQ(fs::path(mapped).lexically_normal(), host) << mapped;
  }
}

// Windows finds every part of a path without regard to case and creates a
// new part as it is written; the Windows folder is C:\windows however a
// program spells it. Only drive C is the emulated machine's: a mapped drive
// and a host path are the user's folders and keep Linux's rules.
TEST_F(PlatformPaths, NamesInDriveCAreFoundWithoutRegardToCase) {
  const std::string prefix = (dir_ / "prefix").string();
  ScopedEnv p("QOR_PREFIX", prefix.c_str());
  ScopedEnv d("QOR_DRIVE_D", (dir_ / "dati").c_str());
  const fs::path c = fs::path(prefix) / "drive_c";
  for (const fs::path& f : {c / "P" / "a.txt", c / "Citt\xc3\xa0" / "Fatture.TXT",
                            c / "Dati" / "FATTURA.doc", dir_ / "dati" / "P" / "a.txt"}) {
    fs::create_directories(f.parent_path());
    std::fclose(std::fopen(f.c_str(), "w"));
  }
  fs::create_directories(c / "Dati" / "fattura.DOC");  // a second spelling: the exact one wins
  struct Case {
    std::u16string windows;
    std::string host;
  };
  const std::string h = c.string();
  const std::vector<Case> cases = {
      {u"C:\\p\\A.TXT", h + "/P/a.txt"},
      {u"c:\\P\\a.txt", h + "/P/a.txt"},
      {u"C:\\p\\", h + "/P/"},
      {u"C:\\p\\Nuovo.txt", h + "/P/Nuovo.txt"},           // created as written
      {u"C:\\p\\Nuova\\A.TXT", h + "/P/Nuova/A.TXT"},    // nothing below a new folder
      {u"C:\\CITT\u00C0\\fatture.txt", h + "/Citt\xc3\xa0/Fatture.TXT"},
      {u"C:\\dati\\fattura.DOC", h + "/Dati/fattura.DOC"},
      {u"C:\\p\\*.TXT", h + "/P/*.TXT"},                   // a pattern is no name
      {u"C:\\WINDOWS\\Win.ini", h + "/windows/Win.ini"},   // the folder need not exist yet
      {u"C:\\Windows", h + "/windows"},
      {u"C:\\Windows.old\\x", h + "/Windows.old/x"},
      {u"D:\\p\\A.TXT", (dir_ / "dati").string() + "/p/A.TXT"},
      {qor::fromUtf8(h + "/p/A.TXT"), h + "/p/A.TXT"},  // a host path as it is
  };
  for (const Case& k : cases) {
    EXPECT_EQ(platform_.hostPath(k.windows), k.host) << qor::toUtf8(k.windows);
  }
  // The search names the entry as it is on disk, as Windows' search does.
  EXPECT_EQ(platform_.findFirst(u"C:\\p\\A.TXT", false), u"a.txt");
  // Nothing is remembered: a rename by another process is seen at once.
  fs::rename(c / "P", c / "Q");
  EXPECT_EQ(platform_.hostPath(u"C:\\p\\A.TXT"), h + "/p/A.TXT");
  EXPECT_EQ(platform_.hostPath(u"C:\\q\\A.TXT"), h + "/Q/a.txt");
}

TEST_F(PlatformPaths, TheRootDriveMapsToTheFilesystemRoot) {
  ScopedEnv d("QOR_DRIVE_Z", "/");
  EXPECT_EQ(platform_.hostPath(u"Z:\\etc\\hosts"), "/etc/hosts");
}

TEST_F(PlatformPaths, ThePrefixIsCreatedPrivateWithItsDriveC) {
  // Neither "a" nor "b" exists yet, so the parent has to be created as well.
  const fs::path prefix = dir_ / "a" / "b";
  ScopedEnv p("QOR_PREFIX", prefix.c_str());
  EXPECT_EQ(platform_.prefix(), prefix.string());
  EXPECT_TRUE(fs::is_directory(prefix / "drive_c"));
  EXPECT_EQ(mode(prefix), 0700u);
  EXPECT_EQ(mode(prefix / "drive_c"), 0700u);
  EXPECT_EQ(platform_.prefix(), prefix.string());  // an existing prefix is kept
}

TEST_F(PlatformPaths, ThePrefixFallsBackToTheDataHomeThenToHome) {
  ScopedEnv p("QOR_PREFIX", nullptr);
  {
    const fs::path data = dir_ / "data";
    ScopedEnv x("XDG_DATA_HOME", data.c_str());
    EXPECT_EQ(platform_.prefix(), (data / "qor").string());
    EXPECT_TRUE(fs::is_directory(data / "qor" / "drive_c"));
  }
  const fs::path home = dir_ / "home";
  ScopedEnv h("HOME", home.c_str());
  // Unset, empty and relative values are all passed over in favour of HOME. The cast gives the
  // list one element type, as a bare nullptr would not deduce to the same type as the literals.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    ScopedEnv x("XDG_DATA_HOME", xdg);
    EXPECT_EQ(platform_.prefix(), (home / ".local/share/qor").string());
  }
  EXPECT_TRUE(fs::is_directory(home / ".local/share/qor/drive_c"));
}

TEST_F(PlatformPaths, APrefixThatCannotBeAFolderIsAnAccessError) {
  const fs::path file = dir_ / "file";
  {
    // A plain file in the place of the prefix makes creating the folder impossible.
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  ScopedEnv p("QOR_PREFIX", file.c_str());
  EXPECT_EQ(errorOf([&] { platform_.prefix(); }), qor::kPathFileAccess);
}

}  // namespace
