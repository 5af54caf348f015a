// The user's regional settings, which every number and date text follows.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "qor/export.h"
#include "qor/services.h"
#include "qor/text.h"

namespace qor {

enum class DateOrder { DMY, MDY, YMD };

// Month and weekday names of a language (qor/dates.h).
struct DateNames;

// The user's regional settings for number and date texts, the fields named
// as Windows names them under HKEY_CURRENT_USER\Control Panel\International.
struct Regional {
  std::string name;
  char16_t decimal = u',';             // sDecimal
  char16_t group = u'.';               // sThousand
  DateOrder dateOrder = DateOrder::DMY;  // iDate
  char16_t dateSeparator = u'/';       // sDate
  char16_t timeSeparator = u':';       // sTime
  Text shortDate = u"dd/MM/yyyy";      // sShortDate
  Text timeFormat = u"HH:mm:ss";       // sTimeFormat
  Text am;                             // s1159
  Text pm;                             // s2359
  // Two-digit years read as the hundred years ending with this one.
  int twoDigitYearMax = 2049;
  const DateNames* names = nullptr;    // the language's month and weekday names

  bool operator==(const Regional&) const = default;
};

// The preset of that name ("it-IT", "en-US"; case and "_" or "-" do not
// matter), or nullptr.
QOR_API const Regional* regionalPreset(std::string_view name);
// Settings from a text: a preset name, then overrides of single fields by
// their Windows names, case-insensitive: "it-IT;sTime=.;sShortDate=dd-MM-yyyy".
// Fields: sDecimal, sThousand, sDate, sTime (one character each), sShortDate,
// sTimeFormat (patterns), iDate (0 month-day-year, 1 day-month-year, 2
// year-month-day), s1159, s2359. nullopt with the reason in *problem when the
// text is not one.
QOR_API std::optional<Regional> parseRegional(std::string_view text, std::string* problem = nullptr);
// One field set as the Control Panel sets it: a new separator is also put
// into the pattern that shows it, a new pattern gives its order and
// separator, a new order rearranges the short date. false with the reason in
// *problem when the field is unknown or the value does not fit it.
QOR_API bool setRegionalField(Regional& r, TextView field, TextView value, std::string* problem = nullptr);
// The regional settings one or more objects convert by, and the services
// (the clock, the user's regional fields) they take from the system. First
// that applies: set through setRegional, QOR_REGIONAL, the process's POSIX
// locale when it is not C/POSIX, it-IT; the user's fields (see
// SystemServices::userRegionalFields) lie over the last three, and are read
// again on the first use after noteRegionalChange. A QOR_REGIONAL that
// parseRegional refuses is error 5, raised on every use until it is mended
// or settings are set through setRegional.
//
// Threads: a Settings may be used from several threads at once (the
// process's default settings are shared by every object that was given no
// settings of its own). Reading them, while nothing changed, is three atomic
// loads and a comparison, no lock; a reference regional() returned stays
// valid as long as the Settings lives, even after a change. The settings an
// object converts by are chosen per thread: see settingsInForce.
class QOR_API Settings {
 public:
  // Over defaultServices(), whichever they are when asked.
  constexpr Settings() noexcept {}
  // The caller keeps services alive while the settings are in use.
  explicit Settings(SystemServices& services) noexcept : services_(&services) {}
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  const Regional& regional();
  void setRegional(const Regional& r);
  // The settings of a parseRegional text; error 5 with the reason when it
  // is not one.
  void setRegional(std::string_view text);
  // Forget a setting made through setRegional, and the environment's choice
  // (read again on the next use).
  void resetRegional();
  SystemServices& services() const { return services_ ? *services_ : defaultServices(); }

 private:
  const Regional& refresh();
  const Regional& keep(const Regional& r);

  struct Kept;  // a list of settings, newest first
  SystemServices* services_ = nullptr;
  std::atomic<const Regional*> current_{nullptr};
  static constexpr uint64_t kUnread = ~uint64_t{0};  // never a count of changes
  std::atomic<uint64_t> stamp_{kUnread};  // the change count current_ was read at
  std::mutex mutex_;                           // the writers: refresh, set, reset
  const Regional* host_ = nullptr;  // the one set through setRegional, in kept_
  // Every settings handed out, so that a reference taken on one thread
  // outlives a change made on another; each distinct one is kept once.
  Kept* kept_ = nullptr;
};

// The process's settings, over defaultServices(): those of every object the
// host gave no settings of its own.
QOR_API Settings& defaultSettings();
// The settings in force on the calling thread: those a SettingsScope set
// (the dispatcher sets the called object's for the call), else the
// process's.
QOR_API Settings& settingsInForce();
// The settings in force on this thread while the scope lives.
class QOR_API SettingsScope {
 public:
  explicit SettingsScope(Settings& s);
  ~SettingsScope();
  SettingsScope(const SettingsScope&) = delete;
  SettingsScope& operator=(const SettingsScope&) = delete;

 private:
  Settings* previous_;
};

// The regional settings in force: settingsInForce().regional().
QOR_API const Regional& regional();
// setRegional, resetRegional of the process's settings.
QOR_API void setRegional(const Regional& r);
QOR_API void setRegional(std::string_view text);
QOR_API void resetRegional();

}  // namespace qor
