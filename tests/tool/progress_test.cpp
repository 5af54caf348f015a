// When the progress line shows by itself: standard error a terminal and the
// input a regular file, unless told otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tools/qor/progress.h"

namespace {

using qor::tool::Progress;
using qor::tool::ProgressMode;

// Standard error on a terminal (a pseudo-terminal of the test) or on
// /dev/null while it lives.
class ErrorRedirected {
 public:
  explicit ErrorRedirected(bool terminal) {
    int to = -1;
    if (terminal) {
      master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
      to = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    } else {
      to = ::open("/dev/null", O_WRONLY);
    }
    if (to < 0) return;
    saved_ = ::dup(2);
    ::dup2(to, 2);
    ::close(to);
  }
  ~ErrorRedirected() {
    if (saved_ >= 0) ::dup2(saved_, 2), ::close(saved_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return saved_ >= 0; }

 private:
  int master_ = -1;
  int saved_ = -1;
};

TEST(ProgressLine, ShowsByItselfOnlyOnATerminalWithARegularFile) {
  struct Case {
    ProgressMode mode;
    bool terminal, regular, active;
  } cases[] = {
      {ProgressMode::Auto, true, true, true},   {ProgressMode::Auto, true, false, false},
      {ProgressMode::Auto, false, true, false}, {ProgressMode::Off, true, true, false},
      {ProgressMode::On, false, false, true},   {ProgressMode::On, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.terminal ? " terminal" : " pipe") +
                 (c.regular ? " regular file" : " pipe"));
    ErrorRedirected error(c.terminal);
    ASSERT_TRUE(error.ok());
    Progress p(c.mode, c.regular, 100, "qor", "lines");
    const bool active = p.active();
    p.finish();
    EXPECT_EQ(active, c.active);
  }
}

}  // namespace
