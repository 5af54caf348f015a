// The batch platform: the user interface is recorded, never shown, and every
// box is answered with its safe button.
#include <gtest/gtest.h>

#include "support/test_util.h"
#include "tools/qor/tool_platform.h"

namespace qor::tool {
namespace {

// Drives a ToolPlatform built with true and compares what takeEvents hands back with exact JSON
// text. Calls of different kinds share one list, one string per call in call order, so a change in
// order, key spelling or escaping fails here.
TEST(ToolRecording, RecordsEachEventAndAnswersTheSafeButton) {
  ToolPlatform p(true);
  // The quotes and the CR LF come out as JSON escapes, while U+00E8 is written as its two UTF-8
  // bytes, C3 A8.
  EXPECT_EQ(p.messageBox(u"Data \"errata\"\r\n\u00E8", u"Attenzione", MsgIcon::Exclamation,
                         MsgButtons::OK),
            MsgResult::OK);
  EXPECT_EQ(p.messageBox(u"Continuo?", u"", MsgIcon::Question, MsgButtons::YesNo), MsgResult::No);
  p.beep();
  p.sendKeys(u"{enter}");
  const std::vector<std::string> expected = {
      "{\"box\":{\"text\":\"Data \\\"errata\\\"\\r\\n\xC3\xA8\",\"title\":\"Attenzione\","
      "\"icon\":\"exclamation\",\"buttons\":\"ok\",\"answer\":\"ok\"}}",
      "{\"box\":{\"text\":\"Continuo?\",\"title\":\"\",\"icon\":\"question\","
      "\"buttons\":\"yesno\",\"answer\":\"no\"}}",
      "{\"beep\":true}",
      "{\"keys\":\"{enter}\"}",
  };
  EXPECT_EQ(p.takeEvents(), expected);
  // Taking the events also clears them, so a second call finds none.
  EXPECT_TRUE(p.takeEvents().empty());
}

TEST(ToolRecording, RecordsTheListWindowWithItsLines) {
  ToolPlatform p(true);
  p.listWindow(u"Pipe2Rows", u"Pipe2Rows", u"", {u"    1|\"a\"<", u"    2|\u00E8<"});
  p.listWindow(u"Vuota", u"t", u"h", {});
  const std::vector<std::string> expected = {
      "{\"list\":{\"caption\":\"Pipe2Rows\",\"tag\":\"Pipe2Rows\",\"help\":\"\","
      "\"lines\":[\"    1|\\\"a\\\"<\",\"    2|\xC3\xA8<\"]}}",
      "{\"list\":{\"caption\":\"Vuota\",\"tag\":\"t\",\"help\":\"h\",\"lines\":[]}}",
  };
  EXPECT_EQ(p.takeEvents(), expected);
}

TEST(ToolRecording, StartsProgramsForRealAndRecordsEachStart) {
  ToolPlatform p(true);
  p.startProgram(u"true \"a b\"", 1);
  // The start that fails with kFileNotFound is still in the expected list: an entry does not
  // depend on the program being found.
  EXPECT_EQ(test::errorOf([&] { p.startProgram(u"qor-no-such-program", 0); }), kFileNotFound);
  const std::vector<std::string> expected = {
      "{\"start\":{\"command\":\"true \\\"a b\\\"\",\"style\":1}}",
      "{\"start\":{\"command\":\"qor-no-such-program\",\"style\":0}}",
  };
  EXPECT_EQ(p.takeEvents(), expected);
}

}  // namespace
}  // namespace qor::tool
