// The regional settings a user changed, as Windows keeps them in the
// registry; the regional settings lay them over the ones chosen from the
// environment.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/registry_path.h"
#include "qor/platform.h"

namespace qor {

std::vector<std::pair<Text, Text>> Platform::userRegionalFields() {
  // The order the Control Panel keeps them consistent in: the order of the
  // date parts first, then the separators, which the patterns then overrule.
  static constexpr TextView kFields[] = {u"iDate",       u"sDate",    u"sShortDate",
                                         u"sTime",       u"sTimeFormat", u"sDecimal",
                                         u"sThousand",   u"s1159",    u"s2359"};
  std::vector<std::pair<Text, Text>> fields;
  try {
    // A machine without a prefix has no changes of the user's, and a
    // program that only converts numbers does not make one.
    const std::optional<std::string> folder = existingPrefix();
    struct stat st;
    if (!folder || ::stat(registryDatabasePath(*folder).c_str(), &st) != 0) return fields;
    Registry& reg = registry();
    int32_t key = 0;
    if (reg.openKey(kHKeyCurrentUser, u"Control Panel\\International", key) != kRegOk) return fields;
    for (TextView field : kFields) {
      uint32_t kind = 0;
      std::string data;
      if (reg.queryValue(key, field, kind, data) != kRegOk || kind != kRegSz) continue;
      Text value = fromAnsi(ansiFromStored(kind, data));
      if (!value.empty() && value.back() == u'\0') value.pop_back();
      fields.emplace_back(Text(field), std::move(value));
    }
    reg.closeKey(key);
  } catch (const std::exception&) {
    // No prefix to be had (no home folder): the settings stay as chosen.
  }
  return fields;
}

}  // namespace qor
