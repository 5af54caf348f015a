// Character substitution and cleaning: one-for-one translation, word
// replacement, dropping characters, doubling apostrophes and ampersands,
// keeping digits, and the letter and digit inventories of a text.
//
// Every member builds its result in one pass over its input; none rewrites
// the whole text once per replacement.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "text/cleaning.h"

namespace qor {

namespace {

constexpr char16_t kApostrophe = u'\'';
constexpr char16_t kGrave = u'`';
constexpr char16_t kSection = u'\u00A7';
constexpr int64_t kMaxPosition = 32767;

// A copy of t with every `from` replaced by `to` (to may be empty).
Text replaceChar(TextView t, char16_t from, TextView to) {
  Text out;
  out.reserve(t.size());
  for (char16_t c : t) {
    if (c == from) {
      out.append(to);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Where each character of a translation list first occurs, so that each
// character of the text costs one lookup whatever the list's length. Latin-1
// characters are looked up directly, the others (the Windows-1252 punctuation
// of codes 128 to 159 among them) by binary search.
class FirstListing {
 public:
  explicit FirstListing(TextView list) {
    low_.fill(-1);
    high_.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
      const char16_t c = list[k];
      if (c < low_.size()) {
        if (low_[c] < 0) low_[c] = static_cast<int32_t>(k);
      } else {
        high_.emplace_back(c, static_cast<int32_t>(k));
      }
    }
    // By character, then by index: of two listings the first comes first.
    std::sort(high_.begin(), high_.end());
  }

  // The 0-based index of c's first listing, or -1.
  int32_t find(char16_t c) const {
    if (c < low_.size()) return low_[c];
    auto it = std::lower_bound(high_.begin(), high_.end(), c,
                               [](const auto& e, char16_t v) { return e.first < v; });
    return it != high_.end() && it->first == c ? it->second : -1;
  }

 private:
  std::array<int32_t, 256> low_;
  std::vector<std::pair<char16_t, int32_t>> high_;
};

// The characters of the codes first to last of the code page, in code order.
Text codeRange(int first, int last) {
  Text t;
  for (int code = first; code <= last; ++code) t.push_back(ansiChar(static_cast<uint8_t>(code)));
  return t;
}

// A translation for SostLoChar and SostHiChar: each character of `codes` to
// the one-character Nuovo, or deleted when Nuovo is empty.
Text sameReplacement(const Text& codes, const Text& nuovo) {
  return nuovo.empty() ? Text() : Text(codes.size(), nuovo.front());
}

// A 16-bit position that SostWord has to hold.
void checkPosition(int64_t p) {
  if (p > kMaxPosition) raise(kOverflow);
}

}  // namespace

// Apo_No, Apo_Yes, Apo_Fix and NoChar hold their positions in 16-bit
// integers: a longer text is an overflow.
Text Cl_QOR::Apo_No(const Text& S) {
  const SettingsScope inForce(settings());
  length16(S);
  Text out = S;
  std::replace(out.begin(), out.end(), kApostrophe, kGrave);
  return out;
}

Text Cl_QOR::Apo_Yes(const Variant& S) {
  const SettingsScope inForce(settings());
  if (S.isNull()) return Text();
  Text out = textForm(S);
  length16(out);
  std::replace(out.begin(), out.end(), kGrave, kApostrophe);
  return out;
}

Text Cl_QOR::Apo_Fix(const Variant& S) {
  const SettingsScope inForce(settings());
  if (S.isNull()) return Text();
  const Text t = textForm(S);
  length16(t);
  return replaceChar(t, kApostrophe, u"''");
}

Text Cl_QOR::Apo_Dup(const Variant& S) {
  const SettingsScope inForce(settings());
  Text t = toText(S);
  if (t.find(kApostrophe) == Text::npos) return t;
  // Through a placeholder, so that a section sign already in the text is
  // doubled too, as hosts have always seen it.
  t = SostChar(t, Text(1, kApostrophe), Text(1, kSection));
  return SostWord(Variant(std::move(t)), Text(1, kSection), u"''", 1, 0).text();
}

// Occurrences are taken without overlap and the inserted text is never
// searched again, so every search runs over the original text, just after the
// previous occurrence. Positions are those the text would have after the
// replacements made so far: each must fit a 16-bit integer.
Variant Cl_QOR::SostWord(const Variant& Str_0, const Text& Str_Find, const Text& Str_Repl,
                         int16_t StartOccur, int16_t MaxOccur) {
  const SettingsScope inForce(settings());
  // A text argument is read where it stands; anything else by its text form.
  Text formed;
  if (!Str_0.isText()) formed = textForm(Str_0);
  const Text& t = Str_0.isText() ? Str_0.text() : formed;
  auto unchanged = [&] { return Str_0.isText() ? Variant(t) : Variant(std::move(formed)); };
  if (t.empty()) return Variant(Text());
  const int64_t lf = length16(Str_Find);
  const int64_t lr = length16(Str_Repl);
  // The empty text occurs everywhere: replacing it would never end.
  if (lf == 0) return unchanged();

  const TextView src(t);
  const TextView find(Str_Find);
  size_t from = 0;  // 0-based index where the next search starts

  if (StartOccur > 1) {
    for (int32_t skipped = 0; skipped < StartOccur - 1; ++skipped) {
      const size_t q = src.find(find, from);
      if (q == TextView::npos) break;
      checkPosition(static_cast<int64_t>(q) + 1);
      checkPosition(static_cast<int64_t>(q) + 1 + lf);
      from = q + static_cast<size_t>(lf);
    }
  }

  size_t q = src.find(find, from);
  if (q == TextView::npos) return unchanged();
  checkPosition(static_cast<int64_t>(q) + 1);

  // The occurrences first, so that the result is sized once: the positions
  // the replacements would reach are checked on the way, and nothing is
  // built when one does not fit.
  std::vector<size_t> hits;
  int64_t shift = 0;  // how far the replacements so far moved the rest of the text
  while (q != TextView::npos) {
    hits.push_back(q);
    const int64_t at = static_cast<int64_t>(q) + 1 + shift;
    const size_t next = q + static_cast<size_t>(lf);
    shift += lr - lf;
    checkPosition(at + lr);
    // The next occurrence is looked for, and its position held, also when
    // this one was the last to replace.
    q = src.find(find, next);
    if (q != TextView::npos) checkPosition(static_cast<int64_t>(q) + 1 + shift);
    if (MaxOccur >= 1 && static_cast<int64_t>(hits.size()) >= MaxOccur) break;
  }

  Text out(static_cast<size_t>(static_cast<int64_t>(t.size()) + shift), u'\0');
  char16_t* w = out.data();
  size_t copied = 0;
  for (size_t h : hits) {
    w = std::copy(src.begin() + static_cast<ptrdiff_t>(copied), src.begin() + static_cast<ptrdiff_t>(h), w);
    w = std::copy(Str_Repl.begin(), Str_Repl.end(), w);
    copied = h + static_cast<size_t>(lf);
  }
  std::copy(src.begin() + static_cast<ptrdiff_t>(copied), src.end(), w);
  return Variant(std::move(out));
}

Text Cl_QOR::SostChar(const Text& S, const Text& C1, const Text& C2) {
  const SettingsScope inForce(settings());
  if (C1.size() < C2.size()) return S;
  if (S.empty()) return S;
  Text out(S.size(), u'\0');
  char16_t* w = out.data();
  // k: the 0-based index of c's first listing in C1, or npos.
  auto put = [&](char16_t c, size_t k) {
    if (k == Text::npos) {
      *w++ = c;
    } else if (k < C2.size()) {
      *w++ = C2[k];
    }
  };
  if (C1.size() == 1) {
    const char16_t only = C1.front();
    for (char16_t c : S) put(c, c == only ? 0 : Text::npos);
  } else {
    const FirstListing list(C1);
    for (char16_t c : S) {
      const int32_t k = list.find(c);
      put(c, k < 0 ? Text::npos : static_cast<size_t>(k));
    }
  }
  out.resize(static_cast<size_t>(w - out.data()));
  return out;
}

// Translating the codes one at a time, each pass over the result of the one
// before, sends every code of the range to Nuovo (a later pass only finds
// Nuovo itself, which it keeps), so one translation of the whole range gives
// the same text.
Text Cl_QOR::SostLoChar(const Text& S, const Text& Nuovo) {
  const SettingsScope inForce(settings());
  // A one-character code cannot take a longer replacement.
  if (Nuovo.size() > 1) return S;
  static const Text codes = codeRange(0, 31);
  return SostChar(S, codes, sameReplacement(codes, Nuovo));
}

Text Cl_QOR::SostHiChar(const Text& S, const Text& Nuovo) {
  const SettingsScope inForce(settings());
  if (Nuovo.size() > 1) return S;
  static const Text codes = codeRange(128, 255);
  return SostChar(S, codes, sameReplacement(codes, Nuovo));
}

Text Cl_QOR::NoChar(const Text& S, const Text& Caz) {
  const SettingsScope inForce(settings());
  length16(S);
  if (Caz.size() != 1) return S;
  Text out = S;
  std::erase(out, Caz.front());
  return out;
}

Text Cl_QOR::NoPunt(const Text& S) {
  const SettingsScope inForce(settings());
  Text out = S;
  std::erase(out, u'.');
  return out;
}

Text Cl_QOR::NoTrail(ByRef<Text> a) {
  const SettingsScope inForce(settings());
  Text& t = a.get();
  t = trim(t);
  const size_t nul = t.find(u'\0');
  if (nul == Text::npos) return t;
  return trim(TextView(t).substr(0, nul));
}

Text Cl_QOR::FixAmper(const Text& Si) {
  const SettingsScope inForce(settings());
  return replaceChar(Si, u'&', u"&&");
}

Text Cl_QOR::Lettere(const Text& S_0) {
  const SettingsScope inForce(settings());
  if (S_0.empty()) return S_0;
  Text out(26, u' ');
  size_t missing = out.size();
  for (char16_t c : S_0) {
    const char16_t u = upperChar(c);
    if (u < u'A' || u > u'Z') continue;
    char16_t& slot = out[u - u'A'];
    if (slot == u' ') {
      slot = u;
      if (--missing == 0) break;
    }
  }
  return out;
}

Text Cl_QOR::Numeri(const Text& S_0) {
  const SettingsScope inForce(settings());
  if (S_0.empty()) return S_0;
  Text out(10, u' ');
  size_t missing = out.size();
  for (char16_t c : S_0) {
    if (c < u'0' || c > u'9') continue;
    char16_t& slot = out[c - u'0'];
    if (slot == u' ') {
      slot = c;
      if (--missing == 0) break;
    }
  }
  return out;
}

int16_t Cl_QOR::UpAscii(int16_t a) {
  const SettingsScope inForce(settings());
  return a >= 97 && a <= 122 ? static_cast<int16_t>(a - 32) : a;
}

int16_t Cl_QOR::LoAscii(int16_t a) {
  const SettingsScope inForce(settings());
  return a >= 65 && a <= 90 ? static_cast<int16_t>(a + 32) : a;
}

Text Cl_QOR::SoloCifre(const Text& T_Str) {
  const SettingsScope inForce(settings());
  if (trimView(T_Str).empty()) return Text();
  if (isNumeric(Variant(T_Str))) return SostChar(T_Str, u" .,-+", Text());
  Text out;
  Variant one(Text(1, u' '));
  for (char16_t c : T_Str) {
    one.as<Text>()[0] = c;
    if (isNumeric(one)) out.push_back(c);
  }
  return out;
}

Text NoNul(const Variant& S) {
  const Text t = textForm(S);
  Text out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'\0') {
      ++i;  // the character after a NUL goes with it
    } else {
      out.push_back(t[i]);
    }
  }
  return out;
}

}  // namespace qor
