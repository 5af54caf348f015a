#include "progress.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

namespace qor::tool {

namespace {

double seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Short work shows no line at all.
constexpr double kFirstDraw = 0.5;
constexpr double kRedraw = 0.2;
// The clock is looked at about this often: the items until the next look
// follow the rate so far, so that slow calls redraw on time and fast ones
// cost nothing beside a call.
constexpr double kLook = 0.05;
constexpr uint64_t kMostItemsPerLook = 1 << 16;

}  // namespace

Progress::Progress(ProgressMode mode, bool regularInput, uint64_t totalBytes, std::string prefix,
                   std::string unit)
    : active_(mode == ProgressMode::On ||
              (mode == ProgressMode::Auto && regularInput && ::isatty(2) == 1)),
      forced_(mode == ProgressMode::On),
      total_(totalBytes),
      countdown_(active_ ? 1 : std::numeric_limits<uint64_t>::max()),
      start_(active_ ? seconds() : 0),
      lastLook_(start_),
      next_(start_ + (forced_ ? 0 : kFirstDraw)),
      prefix_(std::move(prefix)),
      unit_(std::move(unit)) {}

void Progress::tick() {
  if (!active_) {
    countdown_ = std::numeric_limits<uint64_t>::max();
    return;
  }
  const double now = seconds();
  const double rate = static_cast<double>(items_ - lookedAt_) / std::max(now - lastLook_, 1e-6);
  // At most twice as far as the last time: the first items say little of the rate.
  const uint64_t most = std::min(kMostItemsPerLook, 2 * std::max<uint64_t>(items_ - lookedAt_, 1));
  countdown_ = std::clamp<uint64_t>(static_cast<uint64_t>(rate * kLook), 1, most);
  lastLook_ = now;
  lookedAt_ = items_;
  if (now >= next_) draw(now);
}

void Progress::draw(double now) {
  char line[160];
  // "1 line", "2 lines"
  const std::string_view unit(unit_.data(), unit_.size() - (items_ == 1 && unit_.ends_with('s')));
  int n = std::snprintf(line, sizeof line, "\r%s: %llu %.*s", prefix_.c_str(),
                        static_cast<unsigned long long>(items_), static_cast<int>(unit.size()), unit.data());
  if (total_ > 0 && n > 0 && static_cast<size_t>(n) < sizeof line) {
    const uint64_t percent = bytes_ >= total_ ? 100 : bytes_ * 100 / total_;
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ", %llu%%",
                       static_cast<unsigned long long>(percent));
  }
  const double elapsed = now - start_;
  if (n > 0 && static_cast<size_t>(n) < sizeof line) {
    const double rate = elapsed > 1e-3 ? static_cast<double>(items_) / elapsed : 0;
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ", %.0f %s/s\x1b[K", rate,
                       unit_.c_str());
  }
  std::fputs(line, stderr);
  std::fflush(stderr);
  drawn_ = true;
  next_ = now + kRedraw;
}

void Progress::finish() {
  if (!active_) return;
  if (forced_ && !drawn_) draw(seconds());
  if (drawn_) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
  }
  active_ = false;
  countdown_ = std::numeric_limits<uint64_t>::max();
}

}  // namespace qor::tool
