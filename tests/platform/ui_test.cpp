/*
 * Checks what the user interface calls of LinuxPlatform do when there is no terminal to ask. The
 * fixture replaces the process's standard input and standard error before each test and puts them
 * back afterwards. In between, a test calls the platform and compares the exact text that
 * written() reads back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "qor/platform.h"

using qor::MsgButtons;
using qor::MsgIcon;
using qor::MsgResult;

namespace {

// Runs the test as a batch job: standard input from /dev/null, standard
// error into a temporary file that the test reads back.
class PlatformUi : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies of both descriptors are kept because the dup2 calls below overwrite the originals,
    // and TearDown needs them to restore the streams.
    savedIn_ = ::dup(STDIN_FILENO);
    savedErr_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::close(null);
    captured_ = std::tmpfile();
    ASSERT_NE(captured_, nullptr);
    ::dup2(fileno(captured_), STDERR_FILENO);
  }
  void TearDown() override {
    ::dup2(savedIn_, STDIN_FILENO);
    ::dup2(savedErr_, STDERR_FILENO);
    ::close(savedIn_);
    ::close(savedErr_);
    // Closing a file made by tmpfile also deletes it.
    std::fclose(captured_);
  }
  std::string written() {
    std::string s;
    // Standard error shares its file offset with captured_, and writing leaves that offset at the
    // end, so reading must first go back to the start.
    std::rewind(captured_);
    for (int c; (c = std::fgetc(captured_)) != EOF;) s += static_cast<char>(c);
    return s;
  }

  int savedIn_ = -1;
  int savedErr_ = -1;
  std::FILE* captured_ = nullptr;
  qor::LinuxPlatform platform_;
};

TEST_F(PlatformUi, ABatchJobGetsTheBoxOnOneLineAndTheSafeAnswer) {
  EXPECT_EQ(platform_.messageBox(u"NON ESISTE IL FILE 'C:\\a.txt'", u"AppeFile", MsgIcon::Critical,
                                 MsgButtons::OK),
            MsgResult::OK);
  // The run of line breaks in the text comes out as a single " / ", and a Yes/No question is
  // answered No.
  EXPECT_EQ(platform_.messageBox(u"Confermi collegamento Internet con\r\n\r\nhttp://x", u"ApriSito",
                                 MsgIcon::Question, MsgButtons::YesNo),
            MsgResult::No);
  EXPECT_EQ(written(),
            "qor: message box [error] AppeFile: NON ESISTE IL FILE 'C:\\a.txt' (OK) -> OK\n"
            "qor: message box [question] ApriSito: Confermi collegamento Internet con / "
            "http://x (Yes/No) -> No\n");
}

TEST_F(PlatformUi, ControlCharactersDoNotReachTheTerminal) {
  // Escape and U+009B, which can both start a terminal command, become spaces; the tab stays and
  // the lone carriage return becomes " / ". With no icon and no title, their parts of the line are
  // left out.
  platform_.messageBox(u"a\x1b[2Jb\tc\rd\u009b", u"", MsgIcon::None, MsgButtons::OK);
  EXPECT_EQ(written(), "qor: message box a [2Jb\tc / d  (OK) -> OK\n");
}

TEST_F(PlatformUi, BeepSendKeysAndEventsWriteNothingWithoutATerminal) {
  platform_.beep();
  platform_.sendKeys(u"{enter}");
  platform_.doEvents();
  EXPECT_EQ(written(), "");
}

TEST_F(PlatformUi, ABatchJobGetsTheListWindowWithoutWaiting) {
  // Each row gets two more spaces of indent, and a line break inside a row becomes " / " so that
  // it still takes one line.
  platform_.listWindow(u"Pipe2Rows", u"Pipe2Rows", u"", {u"    1|a<", u"    2|b\r\nc<"});
  platform_.listWindow(u"Vuota", u"", u"", {});
  EXPECT_EQ(written(),
            "qor: list window Pipe2Rows:\n      1|a<\n      2|b / c<\n"
            "qor: list window Vuota:\n");
}

}  // namespace
