#include "support/recording_platform.h"

#include "platform/os/process.h"

namespace qor::test {

MsgResult RecordingPlatform::messageBox(const Text& text, const Text& title, MsgIcon icon,
                                        MsgButtons buttons) {
  boxes.push_back(Box{text, title, icon, buttons});
  if (!answers.empty()) {
    MsgResult r = answers.front();
    answers.pop_front();
    return r;
  }
  return safeAnswer(buttons);
}

void RecordingPlatform::beep() { ++beeps; }

void RecordingPlatform::doEvents() { ++events; }

void RecordingPlatform::sendKeys(const Text& k) { keys.push_back(k); }

void RecordingPlatform::startProgram(const Text& commandLine, int32_t windowStyle) {
  starts.push_back(Start{commandLine, windowStyle});
  if (runPrograms) {
    LinuxPlatform::startProgram(commandLine, windowStyle);
  } else if (findPrograms) {
    std::vector<Text> words = splitCommandLine(commandLine);
    findProgram(*this, words.empty() ? TextView() : TextView(words[0]));
  }
}

void RecordingPlatform::listWindow(const Text& caption, const Text& tag, const Text& help,
                                   const std::vector<Text>& lines) {
  lists.push_back(ListWindow{caption, tag, help, lines});
}

double RecordingPlatform::now() { return now_ ? *now_ : LinuxPlatform::now(); }

}  // namespace qor::test
