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

#include "qor/host.h"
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
  struct Message {
    int32_t hWnd, message, wParam, lParam;
    bool operator==(const Message&) const = default;
  };
  struct WindowPos {
    int32_t hWnd, insertAfter, x, y, width, height, flags;
    bool operator==(const WindowPos&) const = default;
  };
  struct Window {
    Text className;
    Text title;
    int32_t hWnd;
  };
  struct Search {
    Text className;
    std::optional<Text> title;
    bool operator==(const Search&) const = default;
  };
  struct Timer {
    int32_t hWnd, idEvent;
    bool operator==(const Timer&) const = default;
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
  // The window functions: every message sent, window moved, window brought
  // to the foreground and timer killed, in order.
  std::vector<Message> messages;
  std::vector<WindowPos> positions;
  std::vector<int32_t> foregrounds;
  std::vector<Timer> killedTimers;
  // The top-level windows findWindow looks through, in order, and every
  // search it made.
  std::vector<Window> windows;
  std::vector<Search> searches;
  // The screen the members see: the Linux platform's, which a test may change.
  std::shared_ptr<PropertyBag> display =
      std::static_pointer_cast<PropertyBag>(LinuxPlatform::screen());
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
  int32_t sendMessage(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam) override;
  bool setWindowPos(int32_t hWnd, int32_t insertAfter, int32_t x, int32_t y, int32_t width,
                    int32_t height, int32_t flags) override;
  int32_t findWindow(const Text& className, const std::optional<Text>& title) override;
  bool setForegroundWindow(int32_t hWnd) override;
  bool killTimer(int32_t hWnd, int32_t idEvent) override;
  std::shared_ptr<HostObject> screen() override { return display; }

  // Pins the clock to an automation date; clearNow goes back to the real one.
  void setNow(double serial) { now_ = serial; }
  void clearNow() { now_.reset(); }

 private:
  std::optional<double> now_;
};

}  // namespace qor::test
