// The user's regional settings, which every number and date text follows.
#pragma once

#include <string>
#include <string_view>

#include "qor/export.h"
#include "qor/text.h"

namespace qor {

enum class DateOrder { DMY, MDY, YMD };

// The user's regional settings for number and date texts.
struct Regional {
  std::string name;
  char16_t decimal = u',';
  char16_t group = u'.';
  DateOrder dateOrder = DateOrder::DMY;
  char16_t dateSeparator = u'/';
  char16_t timeSeparator = u':';
  bool dayLeadingZero = true;
  bool monthLeadingZero = true;
  bool hour24 = true;
  bool hourLeadingZero = true;
  Text am;
  Text pm;
};

// The preset of that name ("it-IT", "en-US"), or nullptr.
QOR_API const Regional* regionalPreset(std::string_view name);
// The settings in force. First that applies: set through setRegional,
// QOR_REGIONAL, the process's POSIX locale when it is not C/POSIX, it-IT.
QOR_API const Regional& regional();
QOR_API void setRegional(const Regional& r);
// Forget a setting made through setRegional (back to the environment).
QOR_API void resetRegional();

}  // namespace qor
