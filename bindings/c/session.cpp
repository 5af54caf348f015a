/*
 * Answers batch lines for one object, and sets the regional settings and the clock pin that
 * sessions share. Both now() overrides read the same atomic serial, so one setToday moves the time
 * for every BindingPlatform at once. answerLines cuts a text into lines and passes them to answer,
 * which skips blank ones, refuses those over tool::kMaxLineBytes and hands the rest to the
 * answerer.
 */
#include "bindings/c/session.h"

#include <atomic>
#include <cmath>

#include "qor/platform.h"
#include "qor/regional.h"
#include "tools/qor/json.h"
#include "tools/qor/values.h"

namespace qor::bindings {

namespace {

// NaN: the real clock.
std::atomic<double> pinned{std::nan("")};

// The process's platform while the clock is pinned: Linux, with the pinned
// clock.
class ClockPlatform : public LinuxPlatform {
 public:
  double now() override {
    const double p = pinned.load(std::memory_order_relaxed);
    return std::isnan(p) ? LinuxPlatform::now() : p;
  }
};

}  // namespace

void setToday(std::optional<double> serial) {
  pinned.store(serial ? *serial : std::nan(""), std::memory_order_relaxed);
  static ClockPlatform clock;
  // Unpinning leaves clock installed: with NaN stored, its now() falls through to the system's
  // time, so nothing has to be put back.
  if (serial && &currentPlatform() != &clock) setCurrentPlatform(&clock);
}

std::optional<double> todayOf(std::string_view iso) {
  if (iso.size() != 19) return std::nullopt;
  return tool::isoSerial(iso);
}

bool setRegionalText(std::string_view text, std::string* problem) {
  const std::optional<Regional> settings = parseRegional(text, problem);
  if (!settings) return false;
  setRegional(*settings);
  return true;
}

double BindingPlatform::now() {
  const double p = pinned.load(std::memory_order_relaxed);
  return std::isnan(p) ? LinuxPlatform::now() : p;
}

void Session::answer(std::string_view line, std::string& out) {
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
  if (line.size() > tool::kMaxLineBytes) {
    tool::Answerer::refuse(kInvalidCall, tool::lineTooLong(), out);
    return;
  }
  answerer_.answer(line, out);
}

void Session::answerLines(std::string_view text, bool first, std::string& out) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (first && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    first = false;
    const size_t before = out.size();
    answer(line, out);
    // A blank line adds nothing to out and so gets no line end either.
    if (out.size() != before) out += '\n';
  }
}

}  // namespace qor::bindings
