// The tests run in one QApplication, on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another (xcb under xvfb-run, say).
#include <gtest/gtest.h>

#include <QApplication>

// Under the leak checker: what Qt's libraries, fontconfig and GLib keep
// until the process ends is theirs, not a leak of the code under test.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\nleak:libglib-2.0\n";
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
