// What the value rules need from the system they run on: the time now and the
// regional fields the user changed. The platform provides them (every
// Platform is SystemServices), so the conversions, the date reader and the
// regional settings never reach the operating system themselves.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "qor/export.h"
#include "qor/text.h"

namespace qor {

class QOR_API SystemServices {
 public:
  virtual ~SystemServices() = default;
  // Local time now, as an automation date (days from 30 December 1899, the
  // time of day as the fraction), to the second.
  virtual double now() = 0;
  // The regional fields the user changed, by their Windows names (sDecimal,
  // sShortDate, ...), in the order they are to be applied; none by default.
  virtual std::vector<std::pair<Text, Text>> userRegionalFields() { return {}; }
};

// The services conversions use when they are given none: those installed by
// the platform layer (the current platform), else a clock alone.
QOR_API SystemServices& defaultServices();
// nullptr goes back to the clock alone. The caller keeps s alive while it is
// installed.
QOR_API void setDefaultServices(SystemServices* s);

// The user changed regional settings (a value under HKEY_CURRENT_USER\Control
// Panel\International written or removed, in this process or, as the
// platform notices it, in another): every settings object reads the user's
// fields again on its next use, as a Windows program sees a change made in
// the Control Panel. Any thread may call it; it costs one atomic increment.
QOR_API void noteRegionalChange();
// How many changes were noted in this process: a settings object compares it
// with the count it read its fields at.
QOR_API uint64_t regionalChangeCount();

// Seconds since 1970 in local time (the Unix time plus the zone's offset) as
// an automation date. One rule for every clock: after 1899 a serial is its day
// plus the seconds over 86,400, exactly as a date built from its parts.
inline double serialOfLocalSeconds(int64_t localSeconds) {
  constexpr int64_t kSecondsPerDay = 86400;
  constexpr int64_t kDaysTo1970 = 25569;  // 30 December 1899 to 1 January 1970
  int64_t days = localSeconds / kSecondsPerDay;
  int64_t seconds = localSeconds % kSecondsPerDay;
  if (seconds < 0) {
    seconds += kSecondsPerDay;
    --days;
  }
  return static_cast<double>(days + kDaysTo1970) + static_cast<double>(seconds) / 86400.0;
}

}  // namespace qor
