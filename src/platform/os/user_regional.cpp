#include "platform/os/user_regional.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "qor/platform.h"

namespace qor {

void applyUserRegional(Regional& r) {
  // The order the Control Panel keeps them consistent in: the order of the
  // date parts first, then the separators, which the patterns then overrule.
  static constexpr TextView kFields[] = {u"iDate",       u"sDate",    u"sShortDate",
                                         u"sTime",       u"sTimeFormat", u"sDecimal",
                                         u"sThousand",   u"s1159",    u"s2359"};
  try {
    // A machine without a prefix has no changes of the user's, and a
    // program that only converts numbers does not make one.
    Platform& platform = currentPlatform();
    const std::optional<std::string> folder = platform.existingPrefix();
    struct stat st;
    if (!folder || ::stat((*folder + "/registry.db").c_str(), &st) != 0) return;
    Registry& reg = platform.registry();
    int32_t key = 0;
    if (reg.openKey(kHKeyCurrentUser, u"Control Panel\\International", key) != kRegOk) return;
    for (TextView field : kFields) {
      uint32_t kind = 0;
      std::string data;
      if (reg.queryValue(key, field, kind, data) != kRegOk || kind != kRegSz) continue;
      Text value = fromAnsi(ansiFromStored(kind, data));
      if (!value.empty() && value.back() == u'\0') value.pop_back();
      setRegionalField(r, field, value);
    }
    reg.closeKey(key);
  } catch (const std::exception&) {
    // No prefix to be had (no home folder): the settings stay as chosen.
  }
}

}  // namespace qor
