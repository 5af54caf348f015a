// The records the pipe benchmarks walk: list rows of n short fields (codes,
// names, amounts, an empty field, a country, a date).
#pragma once

#include <cstdint>

#include "qor/automation.h"

namespace bench {

inline qor::Text pipeRecord(int64_t n, const qor::Text& sep, bool withEmpty = true) {
  static const qor::Text pieces[] = {u"000123", u"Rossi Mario", u" 12,50", u"", u"IT", u"20240611"};
  qor::Text t;
  for (int64_t k = 0; k < n; ++k) {
    if (k) t += sep;
    const qor::Text& p = pieces[k % 6];
    t += p.empty() && !withEmpty ? u"-" : p;
  }
  return t;
}

}  // namespace bench
