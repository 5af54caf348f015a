// The pieces of a Windows date or time pattern ("dd/MM/yyyy", "h:mm:ss tt"):
// runs of one field letter, quoted literals and single literal characters.
#pragma once

#include <cstddef>

#include "qor/automation.h"

namespace qor {

struct PatternPiece {
  size_t pos, len;    // where the piece stands in the pattern
  char16_t letter;    // the field letter of a run, 0 for a literal
  TextView literal;   // the text a literal shows (a quoted one without its quotes)
  bool quoted = false;  // a literal written in quotes, or an apostrophe
};

inline bool isPatternLetter(char16_t c) {
  switch (c) {
    case u'd': case u'M': case u'y': case u'g': case u'h': case u'H': case u'm': case u's':
    case u't': return true;
    default: return false;
  }
}

// Calls f(piece) for each piece in order. Inside quotes everything is
// literal; a doubled quote, inside quotes or out, is one apostrophe; an
// unclosed quote runs to the end.
template <class F>
void walkPattern(TextView p, F&& f) {
  size_t i = 0;
  while (i < p.size()) {
    const char16_t c = p[i];
    if (isPatternLetter(c)) {
      size_t j = i + 1;
      while (j < p.size() && p[j] == c) ++j;
      f(PatternPiece{i, j - i, c, TextView()});
      i = j;
    } else if (c != u'\'') {
      f(PatternPiece{i, 1, 0, p.substr(i, 1)});
      ++i;
    } else if (i + 1 < p.size() && p[i + 1] == u'\'') {
      f(PatternPiece{i, 2, 0, p.substr(i, 1), true});
      i += 2;
    } else {
      // A quoted run, in pieces split at its doubled quotes.
      size_t j = ++i;
      while (true) {
        while (j < p.size() && p[j] != u'\'') ++j;
        if (j > i) f(PatternPiece{i, j - i, 0, p.substr(i, j - i), true});
        if (j + 1 < p.size() && p[j + 1] == u'\'') {
          f(PatternPiece{j, 2, 0, p.substr(j, 1), true});
          i = j = j + 2;
          continue;
        }
        i = j + 1;
        break;
      }
    }
  }
}

}  // namespace qor
