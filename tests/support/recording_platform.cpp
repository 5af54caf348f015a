/*
 * Each override first appends its arguments to a list or bumps a counter, then gives a fixed or
 * test-chosen result, so a test sets the answers and switches beforehand and reads the records
 * afterwards. Only starting programs, downloading and reading the clock can go on to
 * LinuxPlatform, each under its own condition.
 */
#include "support/recording_platform.h"

#include <curl/curl.h>

#include "platform/process.h"

namespace qor::test {

MsgResult RecordingPlatform::messageBox(const Text& text, const Text& title, MsgIcon icon,
                                        MsgButtons buttons) {
  boxes.push_back(Box{text, title, icon, buttons});
  // Each box uses up one queued answer, so with two queued the third box falls through to
  // safeAnswer.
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
  // runPrograms wins when both switches are set; with neither, the start is only recorded.
  if (runPrograms) {
    LinuxPlatform::startProgram(commandLine, windowStyle);
  } else if (findPrograms) {
    std::vector<Text> words = splitCommandLine(commandLine);
    // The result is dropped: the call is made for the error it raises. An empty command line is
    // looked up as an empty name.
    findProgram(*this, words.empty() ? TextView() : TextView(words[0]));
  }
}

void RecordingPlatform::listWindow(const Text& caption, const Text& tag, const Text& help,
                                   const std::vector<Text>& lines) {
  lists.push_back(ListWindow{caption, tag, help, lines});
}

bool RecordingPlatform::downloadToFile(const std::string& url, TextView windowsFile) {
  downloads.push_back(url);
  // The host as the downloader itself reads the address, so that no spelling
  // (user names, odd ports) can lead it elsewhere.
  bool local = false;
  if (CURLU* u = curl_url()) {
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      local = std::string(host) == "127.0.0.1";
    }
    // host is still null if parsing failed, which curl_free accepts.
    curl_free(host);
    curl_url_cleanup(u);
  }
  return local && LinuxPlatform::downloadToFile(url, windowsFile);
}

// Tests whether a time is set, not its value, so a clock pinned to 0 stays pinned.
double RecordingPlatform::now() { return now_ ? *now_ : LinuxPlatform::now(); }

int32_t RecordingPlatform::sendMessage(int32_t hWnd, int32_t message, int32_t wParam,
                                       int32_t lParam) {
  messages.push_back(Message{hWnd, message, wParam, lParam});
  return 0;
}

bool RecordingPlatform::setWindowPos(int32_t hWnd, int32_t insertAfter, int32_t x, int32_t y,
                                     int32_t width, int32_t height, int32_t flags) {
  positions.push_back(WindowPos{hWnd, insertAfter, x, y, width, height, flags});
  return true;
}

int32_t RecordingPlatform::findWindow(const Text& className, const std::optional<Text>& title) {
  searches.push_back(Search{className, title});
  // The first match in list order wins; a search without a title matches on class alone, and 0
  // means none was found.
  for (const Window& w : windows)
    if (w.className == className && (!title || w.title == *title)) return w.hWnd;
  return 0;
}

bool RecordingPlatform::setForegroundWindow(int32_t hWnd) {
  foregrounds.push_back(hWnd);
  return true;
}

bool RecordingPlatform::killTimer(int32_t hWnd, int32_t idEvent) {
  killedTimers.push_back(Timer{hWnd, idEvent});
  return true;
}

}  // namespace qor::test
