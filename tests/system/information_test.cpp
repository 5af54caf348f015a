/*
 * Checks what Cl_QOR reports about the machine: system folders, computer and user names, the kind
 * of database a connection string names, themes and registered components. The tests set up the
 * answers beforehand, either as fields of NamedPlatform or as .reg text imported into the registry
 * of a temporary prefix, and then compare what the member returns. Registry changes last for the
 * rest of a test, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qor/reg_file.h"
#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::ScopedEnv;
using test::errorOf;
using test::errorTextOf;

// The names the system's queries give, as a test chooses them.
class NamedPlatform : public test::RecordingPlatform {
 public:
  // Plain fields, so that a test can change the names between calls on the same Cl_QOR.
  Text computer = u"MIOPC", user = u"utente";
  Text computerName() override { return computer; }
  Text userName() override { return user; }
};

class Information : public test::ItalianTest {
 protected:
  // Applies a .reg text to the test's own registry.
  void reg(const std::string& body) {
    // Just the signature line is added here, so each body must bring its own key line in brackets.
    importRegFile(p.registry(), "Windows Registry Editor Version 5.00\r\n\r\n" + body);
  }

  test::ScratchPrefix scratch_;
  NamedPlatform p;
  Cl_QOR o{p};
};

TEST_F(Information, GetSysDirFromTheSystemAndTheRegistry) {
  ScopedEnv profile("USERPROFILE", "C:\\Users\\utente");
  ScopedEnv variable("QOR_CARTELLA", "D:\\Cartella");
  struct Case {
    std::string value;  // for Temp of HKEY_CURRENT_USER\Environment; "-" removes it
    En_SysDir dir;
    bool endBar;
    Text expected;
  };
  const std::vector<Case> cases = {
      {"", SD_Windows, false, u"C:\\windows"},
      {"", SD_Windows, true, u"C:\\windows\\"},
      {"", SD_Sys32, false, u"C:\\windows\\system32"},
      {"", SD_Prog, false, u"C:\\Program Files"},
      {"", SD_CommFiles, true, u"C:\\Program Files\\Common Files\\"},
      {"", SD_Doc, false, u"C:\\users\\utente\\Documents"},
      {"", SD_Fonts, false, u"C:\\windows\\Fonts"},
      {"", SD_UserStartup, false,
       u"C:\\users\\utente\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {"", static_cast<En_SysDir>(12), false, u""},  // the unnamed value of Shell Folders
      {"", static_cast<En_SysDir>(12), true, u"\\"},
      {"%USERPROFILE%\\\\AppData\\\\Local\\\\Temp", SD_Temp, false,
       u"C:\\Users\\utente\\AppData\\Local\\Temp"},
      {"C:\\\\Temp\\\\", SD_Temp, false, u"C:\\Temp"},
      {"C:\\\\Temp\\\\", SD_Temp, true, u"C:\\Temp\\"},
      {"prima%QOR_CARTELLA%\\\\x\\\\%QOR_CARTELLA%", SD_Temp, false, u"D:\\Cartella\\x\\%QOR_CARTELLA%"},
      {"%USERPROFILE%\\\\", SD_Temp, false, u"C:\\Users\\utente"},
      {"-", SD_Temp, false, u""},
      {"-", SD_Temp, true, u"\\"},
  };
  for (const auto& c : cases) {
    // An empty value leaves the registry as the earlier rows made it, so the rows cannot be
    // reordered freely.
    if (c.value == "-") {
      reg("[HKEY_CURRENT_USER\\Environment]\r\n\"Temp\"=-\r\n");
    } else if (!c.value.empty()) {
      reg("[HKEY_CURRENT_USER\\Environment]\r\n\"Temp\"=\"" + c.value + "\"\r\n");
    }
    EXPECT_EQ(o.GetSysDir(c.dir, c.endBar), c.expected) << c.dir << " " << c.value;
  }
  // A percent sign with no partner, and a pair with no name between, raise an error instead of
  // passing through as text.
  for (const std::string value : {"C:\\\\100%", "%%\\\\x"}) {
    reg("[HKEY_CURRENT_USER\\Environment]\r\n\"Temp\"=\"" + value + "\"\r\n");
    EXPECT_EQ(errorOf([&] { o.GetSysDir(SD_Temp); }), kInvalidCall) << value;
  }
}

TEST_F(Information, NamesThroughTheirFiftyCharacterBuffers) {
  struct Case {
    Text name, expected;
  };
  const std::vector<Case> cases = {
      {u"MIOPC", u"MIOPC"},
      {u"  pc  ", u"pc"},
      {u"citt\u00E0\u20AC", u"citt\u00E0\u20AC"},
      {u"\u0141\u00F3d\u017A", u"?\u00F3d?"},  // the ANSI query knows no Polish letters
      {Text(49, u'x'), Text(49, u'x')},
      {Text(50, u'x'), u""},  // does not fit: the query fails
  };
  for (const auto& c : cases) {
    p.computer = c.name;
    p.user = c.name;
    EXPECT_EQ(o.GetPCName(), c.expected) << toUtf8(c.name);
    EXPECT_EQ(o.GetWinUserName(), c.expected) << toUtf8(c.name);
  }
}

TEST_F(Information, GetProviderTypeTellsJetFromSql) {
  struct Case {
    Text cn;
    int16_t expected;
  };
  // Jet is decided first: the second row has "sql" in its file name and still gives 0. The SQL
  // match ignores case, and a text naming neither gives -1.
  const std::vector<Case> cases = {
      {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\a.mdb", 0},
      {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\sql.mdb", 0},
      {u"Provider=SQLOLEDB;Server=x", 1},
      {u"Driver={sql server}", 1},
      {u"DSN=Conti", -1},
      {u"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(o.GetProviderType(c.cn), c.expected) << toUtf8(c.cn);
}

TEST_F(Information, IsThemeActiveReadsTheThemeManager) {
  const std::string key =
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n";
  EXPECT_TRUE(o.Is_ThemeActive());  // a new prefix has themes on
  struct Case {
    std::string value;
    bool expected;
  };
  // The value is read as a number under the Italian settings, so "1,0" is one and counts as on.
  // Text that is no number, an empty text and a removed value all count as off.
  const std::vector<Case> cases = {
      {"\"0\"", false}, {"dword:00000001", true}, {"\"1,0\"", true},
      {"\"abc\"", false}, {"\"\"", false},         {"-", false},
  };
  for (const auto& c : cases) {
    reg(key + "\"ThemeActive\"=" + c.value + "\r\n");
    EXPECT_EQ(o.Is_ThemeActive(), c.expected) << c.value;
  }
  // With the whole key gone the answer is false, so the true of a new prefix comes from a stored
  // value and not from a default.
  reg("[-HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n");
  EXPECT_FALSE(o.Is_ThemeActive());
}

TEST_F(Information, CheckDllNeedsEveryComponentWithItsVersion) {
  const char* const names[] = {"ZARud_.Chk_", "ZARud_.Dat_", "ZARud_.Txt_", "DLLQor.Cl_QOR",
                               "DLLQor.Col_QOR"};
  EXPECT_FALSE(o.Check_DLL());
  EXPECT_FALSE(o.Test_DLL());
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text,
            u"Alcuni componenti necessari al programma non sono registrati.\r\n"
            u"Reinstallare il programma.");
  EXPECT_EQ(p.boxes[0].title, u"Test_DLL");
  EXPECT_EQ(p.boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(p.boxes[0].buttons, MsgButtons::OK);
  EXPECT_EQ(p.beeps, 1);

  for (int i = 0; i < 5; ++i) {
    const std::string id = "{0000000" + std::to_string(i) + "-0000-0000-0000-000000000000}";
    reg(std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\") + names[i] + "\\Clsid]\r\n@=\"" + id +
        "\"\r\n");
    // A component counts once its name leads to a class id and that id has a VERSION key, so half
    // a registration changes nothing. The two halves are written under different roots, which the
    // lookup has to see as one set of classes. The answer turns true only with the fifth
    // component, at i == 4.
    EXPECT_FALSE(o.Check_DLL()) << i;  // the class has no version yet
    reg("[HKEY_CLASSES_ROOT\\CLSID\\" + id + "\\VERSION]\r\n@=\"1.0\"\r\n");
    EXPECT_EQ(o.Check_DLL(), i == 4) << i;
  }
  p.boxes.clear();
  EXPECT_TRUE(o.Test_DLL());
  EXPECT_TRUE(p.boxes.empty());
}

TEST_F(Information, TheProductKeyIsNotAvailable) {
  // The three members share one signature, which lets the list deduce a single pointer type.
  for (auto member : {&Cl_QOR::GetWinKey, &Cl_QOR::GetWinKey_BAD, &Cl_QOR::GrabWinKey}) {
    EXPECT_EQ(errorTextOf([&] { (o.*member)(); }), "445 The product key is not available on this platform");
  }
}

}  // namespace
}  // namespace qor
