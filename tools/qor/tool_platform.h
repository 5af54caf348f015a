// The platform the tool runs members on: the Linux one, with the clock pinned
// when --today asks for it and, in batch mode, the user interface recorded
// instead of shown, so that a message box never waits for a person; so are the
// calls on the desktop's windows. Programs are still started for real.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qor/platform.h"
#include "json.h"

namespace qor::tool {

class ToolPlatform : public LinuxPlatform {
 public:
  // Recording is for batch mode; otherwise the interface is the Linux one.
  explicit ToolPlatform(bool record, std::optional<double> today = std::nullopt)
      : record_(record), today_(today) {}

  MsgResult messageBox(const Text& text, const Text& title, MsgIcon icon,
                       MsgButtons buttons) override {
    if (!record_) return LinuxPlatform::messageBox(text, title, icon, buttons);
    // The safe button, as an unattended run must answer.
    const MsgResult answer = safeAnswer(buttons);
    std::string e = "{\"box\":{\"text\":";
    writeJsonString(e, text);
    e += ",\"title\":";
    writeJsonString(e, title);
    e += ",\"icon\":\"";
    e += iconName(icon);
    e += buttons == MsgButtons::YesNo ? "\",\"buttons\":\"yesno\"" : "\",\"buttons\":\"ok\"";
    e += answer == MsgResult::No ? ",\"answer\":\"no\"}}" : ",\"answer\":\"ok\"}}";
    events_.push_back(std::move(e));
    return answer;
  }

  void beep() override {
    if (!record_) return LinuxPlatform::beep();
    events_.emplace_back("{\"beep\":true}");
  }

  void sendKeys(const Text& keys) override {
    if (!record_) return LinuxPlatform::sendKeys(keys);
    std::string e = "{\"keys\":";
    writeJsonString(e, keys);
    e += '}';
    events_.push_back(std::move(e));
  }

  void startProgram(const Text& commandLine, int32_t windowStyle) override {
    if (record_) {
      // Recorded before the start, so a command that fails shows beside its error.
      std::string e = "{\"start\":{\"command\":";
      writeJsonString(e, commandLine);
      e += ",\"style\":" + std::to_string(windowStyle) + "}}";
      events_.push_back(std::move(e));
    }
    LinuxPlatform::startProgram(commandLine, windowStyle);
  }

  // The window functions are recorded and answered as the Linux platform
  // answers them: there are no windows.
  int32_t sendMessage(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam) override {
    if (record_)
      record("sendMessage", {{"hWnd", hWnd}, {"msg", message}, {"wParam", wParam}, {"lParam", lParam}});
    return LinuxPlatform::sendMessage(hWnd, message, wParam, lParam);
  }
  bool setWindowPos(int32_t hWnd, int32_t insertAfter, int32_t x, int32_t y, int32_t width,
                    int32_t height, int32_t flags) override {
    if (record_)
      record("setWindowPos", {{"hWnd", hWnd}, {"insertAfter", insertAfter}, {"x", x}, {"y", y},
                              {"width", width}, {"height", height}, {"flags", flags}});
    return LinuxPlatform::setWindowPos(hWnd, insertAfter, x, y, width, height, flags);
  }
  int32_t findWindow(const Text& className, const std::optional<Text>& title) override {
    const int32_t found = LinuxPlatform::findWindow(className, title);
    if (record_) {
      std::string e = "{\"findWindow\":{\"class\":";
      writeJsonString(e, className);
      e += ",\"title\":";
      if (title)
        writeJsonString(e, *title);
      else
        e += "null";
      e += ",\"found\":" + std::to_string(found) + "}}";
      events_.push_back(std::move(e));
    }
    return found;
  }
  bool setForegroundWindow(int32_t hWnd) override {
    if (record_) events_.push_back("{\"setForegroundWindow\":" + std::to_string(hWnd) + "}");
    return LinuxPlatform::setForegroundWindow(hWnd);
  }
  bool killTimer(int32_t hWnd, int32_t idEvent) override {
    if (record_) record("killTimer", {{"hWnd", hWnd}, {"idEvent", idEvent}});
    return LinuxPlatform::killTimer(hWnd, idEvent);
  }

  void listWindow(const Text& caption, const Text& tag, const Text& help,
                  const std::vector<Text>& lines) override {
    if (!record_) return LinuxPlatform::listWindow(caption, tag, help, lines);
    std::string e = "{\"list\":{\"caption\":";
    writeJsonString(e, caption);
    e += ",\"tag\":";
    writeJsonString(e, tag);
    e += ",\"help\":";
    writeJsonString(e, help);
    e += ",\"lines\":[";
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) e += ',';
      writeJsonString(e, lines[i]);
    }
    e += "]}}";
    events_.push_back(std::move(e));
  }

  double now() override { return today_ ? *today_ : LinuxPlatform::now(); }
  // The pinned date and time, if any.
  std::optional<double> today() const { return today_; }

  // The events since the last call, each a JSON object; clears them.
  std::vector<std::string> takeEvents() { return std::exchange(events_, {}); }
  // Forgets them, for a caller that does not show them.
  void dropEvents() {
    if (!events_.empty()) events_.clear();
  }

 private:
  static const char* iconName(MsgIcon icon) {
    switch (icon) {
      case MsgIcon::Exclamation: return "exclamation";
      case MsgIcon::Critical: return "critical";
      case MsgIcon::Question: return "question";
      case MsgIcon::Information: return "information";
      case MsgIcon::None: break;
    }
    return "none";
  }

  // {"name":{"field":n,...}}
  void record(const char* name, std::initializer_list<std::pair<const char*, int32_t>> fields) {
    std::string e = "{\"";
    e += name;
    e += "\":{";
    bool first = true;
    for (const auto& [field, value] : fields) {
      if (!std::exchange(first, false)) e += ',';
      e += '"';
      e += field;
      e += "\":" + std::to_string(value);
    }
    e += "}}";
    events_.push_back(std::move(e));
  }

  bool record_;
  std::optional<double> today_;
  std::vector<std::string> events_;
};

}  // namespace qor::tool
