// One updating line on standard error for long work: the items done, the
// percent of the input's bytes and the rate, redrawn a few times a second
// and cleared at the end.
#pragma once

#include <cstdint>
#include <string>

namespace qor::tool {

enum class ProgressMode { Auto, On, Off };

class Progress {
 public:
  // Auto shows the line only when standard error is a terminal and the input
  // a regular file (`totalBytes` its size, 0 when unknown), and only once the
  // work has taken a moment; On always, from the start.
  Progress(ProgressMode mode, bool regularInput, uint64_t totalBytes, std::string prefix,
           std::string unit);
  ~Progress() { finish(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool active() const { return active_; }
  // One more item done, `bytes` of the input read by now.
  void step(uint64_t bytes) {
    ++items_;
    bytes_ = bytes;
    if (--countdown_ == 0) tick();
  }
  // `items` more done at once.
  void steps(uint64_t items, uint64_t bytes) {
    items_ += items;
    bytes_ = bytes;
    if (items >= countdown_)
      tick();
    else
      countdown_ -= items;
  }
  // Clears the line (drawn once first when forced and never drawn).
  void finish();

 private:
  void tick();
  void draw(double now);

  bool active_;
  bool forced_;
  bool drawn_ = false;
  uint64_t total_;
  uint64_t items_ = 0;
  uint64_t bytes_ = 0;
  // Items until the clock is looked at again; never when inactive.
  uint64_t countdown_;
  double start_;
  double lastLook_;        // when the clock was last looked at
  uint64_t lookedAt_ = 0;  // the items done then
  double next_;            // when the line is drawn again
  std::string prefix_, unit_;
};

}  // namespace qor::tool
