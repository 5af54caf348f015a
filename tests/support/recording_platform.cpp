/*
 * Turns platform calls into entries a test can inspect. Program starts, downloads and the clock
 * pass to LinuxPlatform only when runPrograms is set, the host is the loopback address or no time
 * is pinned. Starts and downloads are recorded before that decision, so refused ones show up too.
 */
#include "support/recording_platform.h"

#include <curl/curl.h>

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
    // Only the first word names the program. The list is a named local because the view points
    // into it; an empty command line looks up an empty name.
    std::vector<Text> words = splitCommandLine(commandLine);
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
      // The match is exact, so even localhost is refused; local stays false when the address
      // cannot be parsed.
      local = std::string(host) == "127.0.0.1";
    }
    curl_free(host);
    curl_url_cleanup(u);
  }
  return local && LinuxPlatform::downloadToFile(url, windowsFile);
}

double RecordingPlatform::now() { return now_ ? *now_ : LinuxPlatform::now(); }

}  // namespace qor::test
