// The user's regional settings, which every number and date text follows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qor/export.h"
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
// The settings in force. First that applies: set through setRegional,
// QOR_REGIONAL, the process's POSIX locale when it is not C/POSIX, it-IT. A
// QOR_REGIONAL that parseRegional refuses is error 5, raised on every use
// until it is mended or settings are set through setRegional.
QOR_API const Regional& regional();
QOR_API void setRegional(const Regional& r);
// The settings of a parseRegional text; error 5 with the reason when it is
// not one.
QOR_API void setRegional(std::string_view text);
// Forget a setting made through setRegional (back to the environment).
QOR_API void resetRegional();

}  // namespace qor
