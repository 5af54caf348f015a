/*
 * Checks which platform object the process-wide accessor hands out, and how the recording double
 * behaves when tests use it in place of the real one. The double notes each interface call,
 * answers message boxes from a queue and lets a test set the time.
 */
#include <gtest/gtest.h>

#include "qor/platform.h"
#include "support/recording_platform.h"

namespace {

using qor::MsgButtons;
using qor::MsgIcon;
using qor::MsgResult;
using qor::test::RecordingPlatform;

TEST(PlatformCurrent, IsTheLinuxPlatformUnlessAnotherIsInstalled) {
  qor::Platform& linux = qor::currentPlatform();
  EXPECT_NE(dynamic_cast<qor::LinuxPlatform*>(&linux), nullptr);
  EXPECT_EQ(&qor::currentPlatform(), &linux);
  RecordingPlatform recording;
  qor::setCurrentPlatform(&recording);
  EXPECT_EQ(&qor::currentPlatform(), &recording);
  // Null brings the default back. It has to come before `recording` leaves scope, or the accessor
  // would keep a pointer to a dead local.
  qor::setCurrentPlatform(nullptr);
  EXPECT_EQ(&qor::currentPlatform(), &linux);
}

TEST(PlatformRecording, RecordsTheUserInterfaceAndAnswersFromItsQueue) {
  RecordingPlatform p;
  p.answers.push_back(MsgResult::Yes);
  EXPECT_EQ(p.messageBox(u"t1", u"T", MsgIcon::Question, MsgButtons::YesNo), MsgResult::Yes);
  // The queue is used up by now, so the answer follows from the buttons: No for YesNo, OK for OK.
  EXPECT_EQ(p.messageBox(u"t2", u"T", MsgIcon::Question, MsgButtons::YesNo), MsgResult::No);
  EXPECT_EQ(p.messageBox(u"t3", u"T", MsgIcon::Critical, MsgButtons::OK), MsgResult::OK);
  ASSERT_EQ(p.boxes.size(), 3u);
  EXPECT_EQ(p.boxes[2].text, u"t3");
  EXPECT_EQ(p.boxes[2].icon, MsgIcon::Critical);
  EXPECT_EQ(p.boxes[2].buttons, MsgButtons::OK);

  p.beep();
  p.doEvents();
  p.sendKeys(u"{enter}");
  EXPECT_EQ(p.beeps, 1);
  EXPECT_EQ(p.events, 1);
  EXPECT_EQ(p.keys, std::vector<qor::Text>{u"{enter}"});
}

TEST(PlatformRecording, RecordsStartsWithoutRunningThemUnlessAsked) {
  RecordingPlatform p;
  p.startProgram(u"\"no-such-viewer\" \"C:\\a.txt\"", 1);
  ASSERT_EQ(p.starts.size(), 1u);
  EXPECT_EQ(p.starts[0].commandLine, u"\"no-such-viewer\" \"C:\\a.txt\"");
  EXPECT_EQ(p.starts[0].windowStyle, 1);

  p.findPrograms = true;
  try {
    // The empty first word is the program sought; the failed start is recorded too, hence two
    // below.
    p.startProgram(u"\"\" \"http://x\"", 1);
    ADD_FAILURE() << "a missing program was found";
  } catch (const qor::AutomationError& e) {
    EXPECT_EQ(e.number(), qor::kFileNotFound);
  }
  EXPECT_EQ(p.starts.size(), 2u);
  p.startProgram(u"sh -c \"exit 0\"", 1);  // found, still not started
}

TEST(PlatformRecording, HasASettableClock) {
  RecordingPlatform p;
  p.setNow(39078.5);
  EXPECT_EQ(p.now(), 39078.5);
  p.clearNow();
  EXPECT_GT(p.now(), 45000);
}

}  // namespace
