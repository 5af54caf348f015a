/*
 * Checks the one-line Windows description and the word size that Cl_QOR builds from registry
 * values. Each test imports registry text into the recording platform's registry, calls
 * GetWindowsVer or GetWindowsBit on the object bound to that platform, and compares the whole
 * string. The last test changes the registry from a separate process between reads, so it also
 * covers how fresh the answers are.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "qor/reg_file.h"
#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"

namespace qor {
namespace {

class WindowsVersion : public ::testing::Test {
 protected:
  // The version facts as a machine of that version keeps them.
  void facts(const std::string& values) {
    // The section with the minus sign deletes the key before it is created again, so a value such
    // as EditionID from an earlier case cannot leak into the next. The caller's values follow the
    // last header directly and must end their own lines with \r\n.
    importRegFile(p.registry(),
                  "Windows Registry Editor Version 5.00\r\n"
                  "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n" +
                      values);
  }
  // Pads the name with spaces to 60 columns before the fixed fields. The subtraction is unsigned,
  // so the name must not exceed 60 bytes; a longer expected line has to be spelled out by hand.
  static Text line(const std::string& name, const std::string& code) {
    return fromUtf8(name + std::string(60 - name.size(), ' ') + "|Windows NT  |Cod:" + code + "|");
  }

  // Members are built in this order and destroyed in reverse: the scratch prefix outlives the
  // platform, and the platform outlives the object that is constructed from it.
  test::ScratchPrefix scratch_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

TEST_F(WindowsVersion, OneLineFromTheVersionFacts) {
  struct Case {
    std::string values;
    Text line;
  };
  // The code reads build, version, 2 and service pack, joined by dots; a missing build gives 0.
  // From major version 6 an edition number follows in decimal and hexadecimal: Professional gives
  // 48H30, since 48 is 0x30. An unlisted minor version shows in brackets, as in 5.7 giving
  // "Windows XP(7)". The numeric major and minor values win over the text: dword 0000000a with
  // "6.3" yields 10.0.
  const Case cases[] = {
      {"\"CurrentVersion\"=\"6.1\"\r\n\"CurrentBuildNumber\"=\"7601\"\r\n"
       "\"CSDVersion\"=\"Service Pack 1\"\r\n\"EditionID\"=\"Professional\"\r\n",
       line("Professional Windows Seven Service Pack 1", "7601.6.1.2.Service Pack 1;48H30")},
      {"\"CurrentVersion\"=\"5.1\"\r\n\"CurrentBuildNumber\"=\"2600\"\r\n\"CSDVersion\"=\"Service Pack 3\"\r\n",
       line("Windows 8.1 Service Pack 3", "2600.5.1.2.Service Pack 3")},
      {"\"CurrentVersion\"=\"5.0\"\r\n\"CurrentBuildNumber\"=\"2600\"\r\n",
       line("Windows 8", "2600.5.0.2.")},
      {"\"CurrentVersion\"=\"5.2\"\r\n\"CurrentBuildNumber\"=\"3790\"\r\n",
       line("Windows Server 2003", "3790.5.2.2.")},
      {"\"CurrentVersion\"=\"5.7\"\r\n\"CurrentBuildNumber\"=\"1\"\r\n", line("Windows XP(7)", "1.5.7.2.")},
      {"\"CurrentVersion\"=\"4.0\"\r\n\"CurrentBuildNumber\"=\"1381\"\r\n", line("Windows 2000", "1381.4.0.2.")},
      {"\"CurrentVersion\"=\"3.51\"\r\n", line("Windows 98 or prior", "0.3.51.2.")},
      {"\"CurrentVersion\"=\"6.0\"\r\n\"CurrentBuildNumber\"=\"6002\"\r\n\"EditionID\"=\"Ultimate\"\r\n",
       line("Ultimate Windows Vista", "6002.6.0.2.;1H1")},
      {"\"CurrentVersion\"=\"6.2\"\r\n\"CurrentBuildNumber\"=\"9200\"\r\n\"EditionID\"=\"ProfessionalWMC\"\r\n",
       line("Professional con MediaCenter Windows Vista(2)", "9200.6.2.2.;103H67")},
      {"\"CurrentVersion\"=\"6.3\"\r\n\"CurrentMajorVersionNumber\"=dword:0000000a\r\n"
       "\"CurrentMinorVersionNumber\"=dword:00000000\r\n\"CurrentBuildNumber\"=\"19045\"\r\n"
       "\"EditionID\"=\"Core\"\r\n",
       line("Undf:101 Windows Unidentified : 10", "19045.10.0.2.;101H65")},
      {"\"CurrentVersion\"=\"7.1\"\r\n\"EditionID\"=\"Enterprise\"\r\n",
       line("Enterprise Windows SEVEN", "0.7.1.2.;4H4")},
      {"\"CurrentVersion\"=\"7.4\"\r\n\"EditionID\"=\"Mystery\"\r\n",
       line("Undf:0 Windows SEVEN(4)", "0.7.4.2.;0H0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    facts(c.values);
    EXPECT_EQ(o.GetWindowsVer(), c.line);
  }
  // A name longer than 60 characters keeps its length.
  facts("\"CurrentVersion\"=\"6.1\"\r\n\"CSDVersion\"=\"" + std::string(50, 'S') + "\"\r\n\"EditionID\"=\"Starter\"\r\n");
  // The name takes 22 + 50 = 72 characters, so no padding is added and nothing is cut.
  EXPECT_EQ(o.GetWindowsVer(), fromUtf8("Starter Windows Seven " + std::string(50, 'S') +
                                        "|Windows NT  |Cod:0.6.1.2." + std::string(50, 'S') + ";11HB|"));
}

TEST_F(WindowsVersion, TheWordSizeIsTheProcessorsOfTheSystem) {
  EXPECT_EQ(o.GetWindowsBit(), u"64bit");  // as the prefix is seeded
  const std::string env =
      "Windows Registry Editor Version 5.00\r\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment]\r\n";
  importRegFile(p.registry(), env + "\"PROCESSOR_ARCHITECTURE\"=\"x86\"\r\n");
  EXPECT_EQ(o.GetWindowsBit(), u"32bit");
  // A value of "-" removes the entry, and a missing architecture counts as 32 bit.
  importRegFile(p.registry(), env + "\"PROCESSOR_ARCHITECTURE\"=-\r\n");
  EXPECT_EQ(o.GetWindowsBit(), u"32bit");
}

// The facts are kept between reads only while the registry is unchanged:
// another process's import is seen by the next read.
TEST_F(WindowsVersion, AnotherProcesssChangeIsSeenAtOnce) {
  facts("\"CurrentVersion\"=\"6.1\"\r\n\"CurrentBuildNumber\"=\"7601\"\r\n");
  // The trailing space in the expected name merges into the padding, so it does not affect the
  // comparison.
  EXPECT_EQ(o.GetWindowsVer(), line("Undf:0 Windows Seven ", "7601.6.1.2.;0H0"));
  EXPECT_EQ(o.GetWindowsVer(), line("Undf:0 Windows Seven ", "7601.6.1.2.;0H0"));
  // Both facts are read before the change, so a stale kept value would show up in the reads after
  // it.
  EXPECT_EQ(o.GetWindowsBit(), u"64bit");
  const std::string file = (scratch_.dir() / "change.reg").string();
  test::ScratchPrefix::write(file,
                             "Windows Registry Editor Version 5.00\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n"
                             "\"CurrentBuildNumber\"=\"7602\"\r\n"
                             "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment]\r\n"
                             "\"PROCESSOR_ARCHITECTURE\"=\"x86\"\r\n");
  // std::system returns only once the tool has ended, so the import is complete before the next
  // read. It merges into the existing key: the version stays 6.1 and only the build moves to 7602.
  ASSERT_EQ(std::system(("'" QOR_TOOL_PATH "' reg import '" + file + "'").c_str()), 0);
  EXPECT_EQ(o.GetWindowsVer(), line("Undf:0 Windows Seven ", "7602.6.1.2.;0H0"));
  EXPECT_EQ(o.GetWindowsBit(), u"32bit");
}

}  // namespace
}  // namespace qor
