// A platform for tests: the Linux platform with its user interface, program
// start and clock replaced by records a test can read.
//
//   qor::test::RecordingPlatform p;
//   p.answers.push_back(qor::MsgResult::Yes);   // the next box answers Yes
//   qor::Cl_QOR o(p);                           // or qor::setCurrentPlatform(&p)
//   ... call members ...
//   EXPECT_EQ(p.boxes.at(0).title, u"ApriSito");
//   EXPECT_EQ(p.starts.at(0).commandLine, u"\"b\" \"a\"");
//
// Numbered files, hostPath and prefix are the real ones (set QOR_PREFIX to a
// temporary folder to keep C:\ away from the user's prefix).
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "qor/platform.h"

namespace qor::test {

class RecordingPlatform : public qor::LinuxPlatform {
 public:
  struct Box {
    Text text;
    Text title;
    MsgIcon icon;
    MsgButtons buttons;
  };
  struct ListWindow {
    Text caption;
    Text tag;
    Text help;
    std::vector<Text> lines;
  };
  struct Start {
    Text commandLine;
    int32_t windowStyle;
  };

  // Every message box shown, in order.
  std::vector<Box> boxes;
  // Answers for the next boxes, taken from the front. When it is empty a box
  // answers OK, or No when it asks Yes or No.
  std::deque<MsgResult> answers;
  // How many times the beep sounded and pending messages were processed.
  int beeps = 0;
  int events = 0;
  // Every keystroke text sent.
  std::vector<Text> keys;
  // Every list window shown, in order.
  std::vector<ListWindow> lists;
  // Every program start asked for, recorded before anything can fail.
  std::vector<Start> starts;
  // Real programs are started only when this is set (as LinuxPlatform does).
  bool runPrograms = false;
  // When set without runPrograms, a program that cannot be found raises 53
  // as on the Linux platform, but nothing is started.
  bool findPrograms = false;

  MsgResult messageBox(const Text& text, const Text& title, MsgIcon icon,
                       MsgButtons buttons) override;
  void beep() override;
  void doEvents() override;
  void sendKeys(const Text& keys) override;
  void startProgram(const Text& commandLine, int32_t windowStyle) override;
  void listWindow(const Text& caption, const Text& tag, const Text& help,
                  const std::vector<Text>& lines) override;
  // Every download asked for, by its address. Only a server of the test's own
  // on 127.0.0.1 is reached; any other address fails at once, so that no test
  // sends anything off the machine.
  std::vector<std::string> downloads;
  bool downloadToFile(const std::string& url, TextView windowsFile) override;
  // The pinned time when setNow was called, else the real clock.
  double now() override;

  // Pins the clock to an automation date; clearNow goes back to the real one.
  void setNow(double serial) { now_ = serial; }
  void clearNow() { now_.reset(); }

 private:
  std::optional<double> now_;
};

}  // namespace qor::test
