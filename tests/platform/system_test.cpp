/*
 * Checks what LinuxPlatform reports about its surroundings when it answers with Windows names and
 * paths on a Linux host. One test looks up environment variables, some set by the process and
 * others left to the Windows defaults. The other compares the folders, computer name, user name
 * and module folder with fixed paths or with what the system itself reports. Each test builds its
 * own platform object, and they share no state.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "qor/platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::ScopedEnv;

TEST(PlatformSystem, EnvironmentVariablesAsWindowsNamesThem) {
  LinuxPlatform p;
  // Cleared for this scope so that the cases below meet the Windows defaults, not values the host
  // happens to have.
  ScopedEnv mine("QOR_TEST_VARIABILE", "valore"), profile("USERPROFILE", nullptr),
      root("SystemRoot", nullptr), programs("ProgramFiles", nullptr), temp("TEMP", nullptr);
  const Text user = p.userName();
  struct Case {
    Text name, value;
  };
  const Case cases[] = {
      {u"QOR_TEST_VARIABILE", u"valore"},
      {u"qor_test_variabile", u"valore"},  // names compare without case
      {u"SystemRoot", u"C:\\windows"},
      {u"PROGRAMFILES", u"C:\\Program Files"},
      {u"USERPROFILE", u"C:\\users\\" + user},
      {u"TEMP", u"C:\\users\\" + user + u"\\AppData\\Local\\Temp"},
      {u"QOR_NESSUNA_VARIABILE", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(p.environmentVariable(c.name), c.value) << toUtf8(c.name);
  // The process's own value wins over the Windows default.
  ScopedEnv own("ProgramFiles", "/opt");
  EXPECT_EQ(p.environmentVariable(u"ProgramFiles"), u"/opt");
  // An empty name is an error, whereas an unknown name just gives an empty text.
  EXPECT_EQ(test::errorOf([&] { p.environmentVariable(u""); }), kInvalidCall);
}

TEST(PlatformSystem, FoldersAndNames) {
  LinuxPlatform p;
  EXPECT_EQ(p.windowsFolder(), u"C:\\windows");
  EXPECT_EQ(p.systemFolder(), u"C:\\windows\\system32");

  const Text pc = p.computerName();
  EXPECT_FALSE(pc.empty());
  // The form of a NetBIOS name: at most 15 characters, in upper case, without a domain after a
  // dot.
  EXPECT_LE(pc.size(), 15u);
  EXPECT_EQ(pc, upper(pc));
  EXPECT_EQ(pc.find(u'.'), Text::npos);

  struct passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(p.userName(), fromUtf8(pw->pw_name));

  // The library is linked into this program: its folder is the program's.
  EXPECT_EQ(p.moduleFolder(),
            fromUtf8(std::filesystem::canonical("/proc/self/exe").parent_path().string()));
}

}  // namespace
}  // namespace qor
