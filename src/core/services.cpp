// The process's default services: those the platform layer installs, else a
// plain clock, so that a program using only the conversions still reads "the
// current year" right.
#include <atomic>
#include <ctime>

#include "core/changes.h"
#include "qor/services.h"

namespace qor {

namespace {

class ClockOnly final : public SystemServices {
 public:
  double now() override {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    return serialOfLocalSeconds(static_cast<int64_t>(t) + local.tm_gmtoff);
  }
};

std::atomic<SystemServices*> installed{nullptr};

}  // namespace

SystemServices& defaultServices() {
  static ClockOnly clock;
  SystemServices* s = installed.load(std::memory_order_acquire);
  return s ? *s : clock;
}

void setDefaultServices(SystemServices* s) { installed.store(s, std::memory_order_release); }

std::atomic<uint64_t> regionalChanges{0};

void noteRegionalChange() { regionalChanges.fetch_add(1, std::memory_order_acq_rel); }

uint64_t regionalChangeCount() { return regionalChanges.load(std::memory_order_acquire); }

}  // namespace qor
