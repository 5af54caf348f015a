#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "qor/reg_file.h"
#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace fs = std::filesystem;

namespace qor {
namespace {

using test::ScopedEnv;
using test::ScratchPrefix;

class Shell : public ::testing::Test {
 protected:
  // A program that writes the number of its arguments and each argument,
  // one a line, to `out`, replacing it whole.
  fs::path recorder(const std::string& name) {
    const fs::path script = scratch_.dir() / name;
    const std::string o = out_.string();
    // The script writes to a .tmp file and renames it at the end. recorded() takes the mere
    // existence of args.txt as the sign that the program is done, so writing there directly could
    // let it read half an answer.
    ScratchPrefix::write(script, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                     o + ".tmp\"; mv \"" + o + ".tmp\" \"" + o + "\"\n");
    // Without execute permission the script could not be started as a program.
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }
  // What the started program wrote, once it has.
  std::string recorded() const {
    // Waits at most 500 times 10 ms, about five seconds, so a program that never starts fails the
    // test instead of hanging it.
    for (int i = 0; i < 500 && !fs::exists(out_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ScratchPrefix::read(out_);
  }

  ScratchPrefix scratch_;
  const fs::path out_ = scratch_.dir() / "args.txt";
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

TEST_F(Shell, EsploraCartellaStartsTheExplorerOnTheFolder) {
  o.EsploraCartella(u"C:\\Dati", true);
  o.EsploraCartella(u"C:\\Dati");
  o.EsploraCartella(u"");
  ASSERT_EQ(p.starts.size(), 3u);
  // The spaces belong to the expected text: two stand before the folder in each form, even when
  // the folder is empty.
  EXPECT_EQ(p.starts[0].commandLine, u"EXPLORER /e, /root,  C:\\Dati");
  EXPECT_EQ(p.starts[1].commandLine, u"EXPLORER  C:\\Dati");
  EXPECT_EQ(p.starts[2].commandLine, u"EXPLORER  ");
  for (const auto& s : p.starts) EXPECT_EQ(s.windowStyle, 1);
}

TEST_F(Shell, EsploraCartellaOpensTheFolderInTheFileManager) {
  ScopedEnv manager("QOR_FILE_MANAGER", recorder("manager.sh").string());
  p.runPrograms = true;
  o.EsploraCartella(u"C:\\Dati Clienti; rm -rf ~", true);
  ASSERT_EQ(p.starts.size(), 1u);
  // The leading 1 is the number of arguments. The folder, with its spaces and semicolon, arrives
  // as a single argument and no shell takes it apart; its drive C has become the scratch folder.
  EXPECT_EQ(recorded(), "1\n" + (scratch_.driveC() / "Dati Clienti; rm -rf ~").string() + "\n");

  ScopedEnv missing("QOR_FILE_MANAGER", "/no/such/file-manager");
  // A file manager that does not exist raises an error to the caller; the start does not fail
  // silently.
  EXPECT_EQ(test::errorOf([&] { o.EsploraCartella(u"C:\\Dati"); }), kFileNotFound);
}

class Associations : public Shell {
 protected:
  // Imports add to what the registry already holds, so a test can call this again to change a
  // single value and keep the others.
  void reg(const std::string& body) {
    importRegFile(p.registry(), "Windows Registry Editor Version 5.00\r\n\r\n" + body);
  }
  // The places of one extension's recently used programs and chosen program.
  static std::string fileExts(const std::string& x) {
    // The key is left without its closing bracket, so that the caller can append a subkey such as
    // \OpenWithList] or just the bracket.
    return "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" +
           x;
  }
};

TEST_F(Associations, Ext2PgmTakesTheFileTypesCommand) {
  // Unset, so that the expanded path is the same C:\Program Files on every machine.
  ScopedEnv files("ProgramFiles", nullptr);
  reg("[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n"
      "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]\r\n"
      "@=\"%SystemRoot%\\\\system32\\\\NOTEPAD.EXE %1\"\r\n"
      "[HKEY_CLASSES_ROOT\\.ed]\r\n@=\"edfile\"\r\n"
      "[HKEY_CLASSES_ROOT\\edfile\\shell\\open\\command]\r\n"
      "@=\"\\\"%ProgramFiles%\\\\Editor\\\\ed.exe\\\" \\\"%1\\\"\"\r\n");
  struct Case {
    Text ext, expected;
  };
  // The extension leads to a file type, and the type to its open command. A command that starts
  // with a quote gives the expanded text between the quotes; one without a quote only loses its "
  // %1".
  const std::vector<Case> cases = {
      {u"txt", u"%SystemRoot%\\system32\\NOTEPAD.EXE"},  // no leading quote: not expanded
      {u".txt", u"%SystemRoot%\\system32\\NOTEPAD.EXE"},
      {u"Lettera.txt", u"%SystemRoot%\\system32\\NOTEPAD.EXE"},
      {u"ed", u"C:\\Program Files\\Editor\\ed.exe"},
      {u"htm", u"/usr/bin/xdg-open"},  // a new prefix opens pages with the desktop's choice
      {u"a.b.txt", u""},               // the extension is "b"
      {u"xyz", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(o.Ext2Pgm(c.ext), c.expected) << toUtf8(c.ext);
}

TEST_F(Associations, Ext2PgmPrefersARecentProgramThatExists) {
  // Two bytes are enough for a program to count as existing; vuoto.exe stays at zero bytes on
  // purpose.
  ScratchPrefix::write(scratch_.driveC() / "Programmi" / "ed.exe", "MZ");
  ScratchPrefix::write(scratch_.driveC() / "Programmi" / "vuoto.exe", "");
  // Each letter of MRUList names a value of the same key, and the order of the letters is the
  // order of the search.
  reg(fileExts(".dat") + "\\OpenWithList]\r\n\"MRUList\"=\"xabc\"\r\n"
      "\"a\"=\"vuoto.exe\"\r\n\"b\"=\"lettore.exe\"\r\n\"c\"=\"ed.exe\"\r\n" +
      fileExts(".dat") + "]\r\n\"Application\"=\"scelto.exe\"\r\n"
      "[HKEY_CLASSES_ROOT\\Applications\\vuoto.exe\\shell\\Open\\command]\r\n"
      "@=\"\\\"C:\\\\Programmi\\\\vuoto.exe\\\" \\\"%1\\\"\"\r\n"
      "[HKEY_CLASSES_ROOT\\Applications\\ed.exe\\shell\\Read\\command]\r\n"
      "@=\"\\\"C:\\\\Programmi\\\\ed.exe\\\" \\\"%1\\\"\"\r\n"
      "[HKEY_CLASSES_ROOT\\Applications\\scelto.exe\\shell\\open\\command]\r\n"
      "@=\"C:\\\\Scelto\\\\scelto.exe %1\"\r\n");
  // "x" names nothing and "b" has no command: skipped. "a" names an empty
  // file, which counts as missing: the walk stops and the chosen program wins.
  EXPECT_EQ(o.Ext2Pgm(u"dat"), u"C:\\Scelto\\scelto.exe");
  // Without "a", "c" is the first with a command: its read command names a
  // program that exists.
  reg(fileExts(".dat") + "\\OpenWithList]\r\n\"MRUList\"=\"xbc\"\r\n");
  // The import replaced only MRUList; the values a, b and c are still those of the first one.
  EXPECT_EQ(o.Ext2Pgm(u".dat"), u"C:\\Programmi\\ed.exe");
  // A program on a drive that is not mapped is missing too.
  ScopedEnv noDrive("QOR_DRIVE_Q", nullptr);
  // In "xbc" the b comes before the c. Now that lettore.exe has a command, the walk stops at it,
  // and ed.exe is not reached although it exists.
  reg("[HKEY_CLASSES_ROOT\\Applications\\lettore.exe\\shell\\Open\\command]\r\n"
      "@=\"Q:\\\\lettore.exe %1\"\r\n");
  EXPECT_EQ(o.Ext2Pgm(u"dat"), u"C:\\Scelto\\scelto.exe");
}

TEST_F(Associations, ApriSitoAsksThenStartsTheBrowserOnTheAddress) {
  struct Case {
    Text www;
    std::vector<MsgResult> answers;
    Text question;  // empty: no box
    Text command;   // empty: nothing started
  };
  const Text browser = u"\"/usr/bin/xdg-open\" ";
  const std::vector<Case> cases = {
      {u"  www.example.com ", {MsgResult::Yes}, u"Confermi collegamento Internet con\r\n\r\nwww.example.com",
       browser + u"\"www.example.com\""},
      {u"www.example.com", {MsgResult::No}, u"Confermi collegamento Internet con\r\n\r\nwww.example.com", u""},
      {u"\u00A7Apro il sito?\u00A7 http://x.it/a;b ", {MsgResult::Yes}, u"Apro il sito?",
       browser + u"\"http://x.it/a;b\""},
      {u"\u00A7*\u00A7http://x.it", {}, u"", browser + u"\"http://x.it\""},
      // A quote cannot end the address early: the browser gets it whole.
      {u"http://x.it/\" & calc & \"", {MsgResult::Yes},
       u"Confermi collegamento Internet con\r\n\r\nhttp://x.it/\" & calc & \"",
       browser + u"\"http://x.it/\\\" & calc & \\\"\""},
  };
  for (const auto& c : cases) {
    // The platform is shared by all the cases, so the boxes and starts of the one before must go
    // first.
    p.boxes.clear();
    p.starts.clear();
    p.answers.assign(c.answers.begin(), c.answers.end());
    o.ApriSito(c.www);
    if (c.question.empty()) {
      EXPECT_TRUE(p.boxes.empty()) << toUtf8(c.www);
    } else {
      ASSERT_EQ(p.boxes.size(), 1u) << toUtf8(c.www);
      EXPECT_EQ(p.boxes[0].text, c.question);
      EXPECT_EQ(p.boxes[0].title, u"ApriSito");
      EXPECT_EQ(p.boxes[0].icon, MsgIcon::Question);
      EXPECT_EQ(p.boxes[0].buttons, MsgButtons::YesNo);
    }
    if (c.command.empty()) {
      EXPECT_TRUE(p.starts.empty()) << toUtf8(c.www);
    } else {
      ASSERT_EQ(p.starts.size(), 1u) << toUtf8(c.www);
      EXPECT_EQ(p.starts[0].commandLine, c.command);
      EXPECT_EQ(p.starts[0].windowStyle, 1);
    }
  }
  for (const Text blank : {u"", u"   "}) {
    p.boxes.clear();
    p.starts.clear();
    o.ApriSito(blank);
    EXPECT_TRUE(p.boxes.empty());
    EXPECT_TRUE(p.starts.empty());
  }
  // One beep for each blank address; the cases above gave none.
  EXPECT_EQ(p.beeps, 2);
}

TEST_F(Associations, ApriSitoStartsExactlyTheBrowserWithTheOneAddress) {
  const fs::path browser = recorder("browser.sh");
  // Replaces the browser of a new prefix with the recording script, under the key where ApriSito
  // finds its browser.
  reg("[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\r\n@=\"\\\"" + browser.string() +
      "\\\" \\\"%1\\\"\"\r\n");
  p.runPrograms = true;
  // The quote could end the argument early, and the backslash at the end could escape the closing
  // quote. The script must still receive one argument, equal to this text character for character.
  const std::string address = "http://x.it/\" ; touch /tmp/qor-never & \"\\";
  p.answers.push_back(MsgResult::Yes);
  o.ApriSito(u"\u00A7Apro?\u00A7" + fromUtf8(address));
  ASSERT_EQ(p.starts.size(), 1u);
  EXPECT_EQ(recorded(), "1\n" + address + "\n");
  // Checked after recorded() has seen the script's output, so the program has already run by then.
  EXPECT_FALSE(fs::exists("/tmp/qor-never"));

  // No browser: the start names no program.
  reg("[-HKEY_CLASSES_ROOT\\htmlfile]\r\n");
  p.answers.push_back(MsgResult::Yes);
  EXPECT_EQ(test::errorOf([&] { o.ApriSito(u"www.example.com"); }), kFileNotFound);
  // The platform notes the command line before the start fails, so the empty program name can be
  // read here.
  EXPECT_EQ(p.starts.back().commandLine, u"\"\" \"www.example.com\"");
}

// An address beginning with "-" would reach the browser as an option:
// refused before the question, and nothing is started. The explorer gets a
// folder named like an option as a path.
TEST_F(Associations, NamesLikeOptionsNeverReachAProgramAsOptions) {
  const fs::path browser = recorder("browser.sh");
  reg("[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\r\n@=\"\\\"" + browser.string() +
      "\\\" \\\"%1\\\"\"\r\n");
  p.runPrograms = true;
  for (TextView www : {u"--help", u"  -new-window http://x.it/", u"\u00A7*\u00A7 -x"}) {
    EXPECT_EQ(test::errorOf([&] { o.ApriSito(Text(www)); }), kInvalidCall) << toUtf8(www);
  }
  EXPECT_TRUE(p.boxes.empty());
  EXPECT_TRUE(p.starts.empty());
  const fs::path manager = recorder("manager.sh");
  test::ScopedEnv chosen("QOR_FILE_MANAGER", manager.string());
  o.EsploraCartella(u"--help");
  EXPECT_EQ(recorded(), "1\n./--help\n");
}

}  // namespace
}  // namespace qor
