#include <gtest/gtest.h>
#include <sys/stat.h>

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
  ScopedEnv d("QOR_DRIVE_D", "/mnt/dati/");
  ScopedEnv e("QOR_DRIVE_E", nullptr);
  const std::string c = prefix + "/drive_c";
  struct Case {
    std::u16string windows;
    std::string host;
  };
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

TEST_F(PlatformPaths, TheRootDriveMapsToTheFilesystemRoot) {
  ScopedEnv d("QOR_DRIVE_Z", "/");
  EXPECT_EQ(platform_.hostPath(u"Z:\\etc\\hosts"), "/etc/hosts");
}

TEST_F(PlatformPaths, ThePrefixIsCreatedPrivateWithItsDriveC) {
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
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    ScopedEnv x("XDG_DATA_HOME", xdg);
    EXPECT_EQ(platform_.prefix(), (home / ".local/share/qor").string());
  }
  EXPECT_TRUE(fs::is_directory(home / ".local/share/qor/drive_c"));
}

TEST_F(PlatformPaths, APrefixThatCannotBeAFolderIsAnAccessError) {
  const fs::path file = dir_ / "file";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
  }
  ScopedEnv p("QOR_PREFIX", file.c_str());
  EXPECT_EQ(errorOf([&] { platform_.prefix(); }), qor::kPathFileAccess);
}

}  // namespace
