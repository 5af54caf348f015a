#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "qor/platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace fs = std::filesystem;
using qor::Text;

namespace {

using qor::test::errorOf;

TEST(PlatformCommandLine, SplitsAsTheWindowsRuntime) {
  struct Case {
    std::u16string line;
    std::vector<Text> words;
  };
  // Backslashes count only before a quote, where each pair gives one. Three and a quote give one
  // backslash and a literal quote; four and a quote give two, and the quote opens a quoted part.
  // Inside quotes a doubled quote is a literal one and the quoted part goes on, so `a"b"" c d` is
  // the single word `ab" c d`.
  const std::vector<Case> cases = {
      {u"", {}},
      {u"  \t ", {}},
      {u"prog", {u"prog"}},
      {u"  prog  a\tb  ", {u"prog", u"a", u"b"}},
      {u"prog \"abc\" d e", {u"prog", u"abc", u"d", u"e"}},
      {u"prog a\\\\b d\"e f\"g h", {u"prog", u"a\\\\b", u"de fg", u"h"}},
      {u"prog a\\\\\\\"b c d", {u"prog", u"a\\\"b", u"c", u"d"}},
      {u"prog a\\\\\\\\\"b c\" d e", {u"prog", u"a\\\\b c", u"d", u"e"}},
      {u"prog a\"b\"\" c d", {u"prog", u"ab\" c d"}},
      {u"prog \"\" x", {u"prog", u"", u"x"}},
      {u"prog \"open", {u"prog", u"open"}},
      {u"prog C:\\Dati\\ x\\", {u"prog", u"C:\\Dati\\", u"x\\"}},
      // The program name keeps its backslashes, even before a quote.
      {u"\"C:\\Program Files\\App\\\" arg", {u"C:\\Program Files\\App\\", u"arg"}},
      {u"C:\\Pro\"gram Fi\"les\\a.exe", {u"C:\\Program Files\\a.exe"}},
      {u"\"\" \"http://x\"", {u"", u"http://x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qor::splitCommandLine(c.line), c.words);
  }
}

TEST(PlatformCommandLine, AQuotedArgumentSplitsBackWhole) {
  // These hold what quoting can get wrong: an empty text, blanks, quotes, backslashes at the end
  // or before a quote, and shell characters that must stay plain text.
  const std::vector<Text> args = {
      u"", u"http://x/", u"a b", u"a\"b", u"x\" & calc & \"", u"C:\\Dati\\", u"a\\\"b\\",
      u"\\\\server\\share", u"\"", u"; rm -rf ~",
  };
  for (const Text& a : args) {
    EXPECT_EQ(qor::splitCommandLine(u"prog " + qor::quoteArgument(a)), (std::vector<Text>{u"prog", a}))
        << qor::toUtf8(a);
  }
  EXPECT_EQ(qor::quoteArgument(u"http://x/?a=1;b"), u"\"http://x/?a=1;b\"");
}

// The children of this process that are zombies.
std::vector<int> zombieChildren() {
  std::vector<int> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (dirent* d = ::readdir(proc)) {
    // Only the entries with numeric names are processes.
    if (d->d_name[0] < '0' || d->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + d->d_name + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    size_t close = stat.rfind(')');  // the command name may hold blanks
    // A process that ended since the folder was read gives an empty text, which is skipped here.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    // After the name come the state letter and the parent's process id; only children of this
    // process in state Z count.
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == ::getpid() &&
        state == 'Z') {
      found.push_back(std::atoi(d->d_name));
    }
  }
  ::closedir(proc);
  return found;
}

// The file's content once it has some, waiting a bounded while for the
// started program to write it.
std::optional<std::string> waitForContent(const fs::path& p) {
  // Up to 1000 rounds of 10 ms, so about ten seconds before giving up with no value. A line end as
  // the last byte is taken to mean that the program has finished writing, so each script has to
  // end its output with one.
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(p, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    if (!s.empty() && s.back() == '\n') return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

class PlatformProcess : public ::testing::Test {
 protected:
  void makeFile(const fs::path& p, const std::string& content, fs::perms perms) {
    qor::test::writeFile(p, content);
    // Set after writing, so the umask has no say in the final mode.
    fs::permissions(p, perms);
  }
  // Widens byte by byte, which is right for ASCII text only.
  static Text text(const std::string& s) { return Text(s.begin(), s.end()); }

  qor::test::ScratchPrefix scratch_;
  const fs::path& dir_ = scratch_.dir();
  qor::LinuxPlatform platform_;
};

TEST_F(PlatformProcess, StartsAProgramWithoutAShellAndLeavesNoZombie) {
  const fs::path out = dir_ / "out.txt";
  // The redirection is done by the started sh, not by the start itself.
  platform_.startProgram(text("/bin/sh -c \"echo x > '" + out.string() + "'\""), 1);
  // Looked at as soon as the start returns, so a helper process that had ended without being
  // waited for would show up.
  EXPECT_TRUE(zombieChildren().empty());
  EXPECT_EQ(waitForContent(out), "x\n");
}

TEST_F(PlatformProcess, AProgramOnPathGetsItsArgumentsAsSplit) {
  const fs::path out = dir_ / "args.txt";
  // The word after the script becomes $0, so "$@" holds the last three. The doubled quotes in the
  // second give `say "hi"`, and `c\d` keeps its backslash because it is not a drive path.
  platform_.startProgram(text("sh -c \"printf '%s\\n' \\\"$@\\\" > '" + out.string() +
                              "'\" sh \"a  b\" \"say \"\"hi\"\"\" c\\d"),
                         1);
  EXPECT_EQ(waitForContent(out), "a  b\nsay \"hi\"\nc\\d\n");
}

TEST_F(PlatformProcess, WindowsPathsOfTheProgramAndItsArgumentsAreMapped) {
  const fs::path driveC = dir_ / "prefix" / "drive_c";
  // The script takes its output file from the first argument, so it writes to the right place only
  // if that Windows path was mapped too.
  makeFile(driveC / "Programmi" / "scrivi.sh",
           "#!/bin/sh\nout=\"$1\"; shift; printf '%s\\n' \"$@\" > \"$out\"\n",
           fs::perms::owner_all);
  platform_.startProgram(
      u"\"C:\\Programmi\\scrivi.sh\" \"C:\\uscita.txt\" \"C:\\Dati\\Fatture 2006.txt\" http://x/",
      1);
  EXPECT_EQ(waitForContent(driveC / "uscita.txt"),
            (driveC / "Dati" / "Fatture 2006.txt").string() + "\nhttp://x/\n");
}

TEST_F(PlatformProcess, NotepadIsTheDesktopsTextViewerGivenTheMappedFiles) {
  const fs::path viewer = dir_ / "viewer.sh";
  const fs::path out = dir_ / "viewed.txt";
  makeFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out.string() + "'\n",
           fs::perms::owner_all);
  qor::test::ScopedEnv chosen("QOR_TEXT_VIEWER", viewer.string());
  const std::string posix = (dir_ / "Lst_.TXT").string();
  platform_.startProgram(text("\"notepad.exe\" \"C:\\Temp\\Lst_.TXT\" \"" + dir_.string() +
                              "\\Lst_.TXT\""),
                         1);
  EXPECT_EQ(waitForContent(out),
            (dir_ / "prefix" / "drive_c" / "Temp" / "Lst_.TXT").string() + "\n" + posix + "\n");
  fs::remove(out);
  platform_.startProgram(u"notepad \"--version\" -", 1);  // files named like options
  EXPECT_EQ(waitForContent(out), "./--version\n./-\n");
  qor::test::ScopedEnv missing("QOR_TEXT_VIEWER", "/no/such/viewer");
  EXPECT_EQ(errorOf([&] { platform_.startProgram(u"C:\\windows\\NOTEPAD a.txt", 1); }),
            qor::kFileNotFound);
}

TEST_F(PlatformProcess, TheExplorerIsTheDesktopsFileManagerGivenTheOneFolder) {
  const fs::path driveC = dir_ / "prefix" / "drive_c";
  const fs::path out = dir_ / "manager.txt";
  makeFile(dir_ / "manager.sh",
           "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out.string() + ".tmp\"\n"
           "echo >> \"" + out.string() + ".tmp\"; mv \"" + out.string() + ".tmp\" \"" + out.string() +
               "\"\n",
           fs::perms::owner_all);
  qor::test::ScopedEnv manager("QOR_FILE_MANAGER", (dir_ / "manager.sh").string());
  qor::test::ScopedEnv home("HOME", "/home/utente");
  struct Case {
    Text line;
    std::string args;
  };
  const Case cases[] = {
      {u"EXPLORER /e, /root,  C:\\Dati Clienti", "1|" + (driveC / "Dati Clienti").string() + "|"},
      {u"EXPLORER  C:\\Dati", "1|" + (driveC / "Dati").string() + "|"},
      {u"explorer.exe \"C:\\Dati\"", "1|" + (driveC / "Dati").string() + "|"},
      {u"C:\\windows\\Explorer.EXE /n,/e, /tmp", "1|/tmp|"},
      {u"EXPLORER  ", "1|/home/utente|"},
      {u"EXPLORER /x", "1|/x|"},  // not an option of the explorer: the folder
      // A folder named like an option reaches the file manager as a path.
      {u"EXPLORER  --help", "1|./--help|"},
      {u"EXPLORER /e, /root,  -x y", "1|./-x y|"},
  };
  for (const Case& c : cases) {
    fs::remove(out);
    platform_.startProgram(c.line, 1);
    EXPECT_EQ(waitForContent(out), c.args + "\n") << qor::toUtf8(c.line);
  }
}

TEST_F(PlatformProcess, AProgramThatCannotBeStartedIsFileNotFound) {
  // Readable but without the execute bit, unlike "garbage" below, which has the bit but no format
  // the system can run. Passing such a file on to sh, as execvp does, would count as a start and
  // fail its case.
  makeFile(dir_ / "plain.txt", "not a program\n", fs::perms::owner_read | fs::perms::owner_write);
  makeFile(dir_ / "garbage", "not a program either\n", fs::perms::owner_all);
  fs::create_directories(dir_ / "folder");
  const std::vector<std::string> lines = {
      "",
      "\"\" \"http://x\"",
      "/no/such/program",
      "no-such-program-on-the-path",
      "Q:\\programma.exe",
      "EXPLORER /e, /root,  C:\\Dati",
      (dir_ / "plain.txt").string(),
      (dir_ / "folder").string(),
      (dir_ / "garbage").string() + " arg",  // executable, but exec refuses it
  };
  // With drive Q unmapped, mapping the path raises a path error elsewhere; a start has to report
  // file not found instead.
  qor::test::ScopedEnv noDriveQ("QOR_DRIVE_Q", nullptr);
  // The explorer is the desktop's file manager, here one that is missing.
  qor::test::ScopedEnv manager("QOR_FILE_MANAGER", "/no/such/file-manager");
  for (const std::string& line : lines) {
    EXPECT_EQ(errorOf([&] { platform_.startProgram(text(line), 1); }), qor::kFileNotFound) << line;
  }
  // Failed starts must be cleaned up as well, including those where a child got as far as exec.
  EXPECT_TRUE(zombieChildren().empty());
}

}  // namespace
