// Word-level layout: words and their positions, spreading spaces between
// words, justifying a line, splitting a text into rows, and the small word
// helpers (last word, reversal, final full stop, single spaces, capital).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kCarriageReturn = u'\r';

// The words of the spreading step live in arrays indexed 0 to 100.
constexpr int32_t kWordSlots = 101;

// The longest text an automation string can hold, in code units.
constexpr int64_t kMaxTextLength = 0x3FFFFFFF;

// Spaces to put before characters of a text: (position from 1, count).
using Insertions = std::vector<std::pair<size_t, int32_t>>;

// Where the spaces handed out by AddSpace end up when the positions it uses
// are off from the text it inserts into (a text starting with two or more
// spaces). Each inserted space is anchored before one character of the
// original text (1 to n, n + 1 standing for the end); the character now at a
// given position is found from the anchors alone, without rebuilding the
// text. The spaces of one gap keep landing before the same few characters, so
// the anchors in use number about the words, not the characters: they are
// kept as a sorted list with the spaces at or before each.
class Anchors {
 public:
  explicit Anchors(size_t n) : end_(static_cast<int64_t>(n) + 1) {}

  // The anchor of a space inserted before the character now at position x:
  // the first original character p whose current position, p plus the
  // spaces anchored at or before it, is x or after.
  size_t at(int64_t x) const {
    // Run j holds the characters from anchor j - 1 (from 1 for j = 0) to the
    // one before anchor j (to the end for the last run), each with the spaces
    // anchored up to anchor j - 1 ahead of it. The current position of a
    // run's last character grows with j: the first run that reaches x holds p.
    const size_t runs = anchor_.size() + 1;
    auto last = [&](size_t j) { return (j < anchor_.size() ? anchor_[j] - 1 : end_) + before(j); };
    size_t lo = 0, hi = runs - 1;  // the run sought is in [lo, hi]; the last always reaches
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (last(mid) >= x) hi = mid;
      else lo = mid + 1;
    }
    const int64_t first = lo == 0 ? 1 : anchor_[lo - 1];
    return static_cast<size_t>(std::min(std::max(first, x - before(lo)), end_));
  }

  void add(size_t anchor) {
    const auto a = static_cast<int64_t>(anchor);
    auto it = std::lower_bound(anchor_.begin(), anchor_.end(), a);
    const auto j = static_cast<size_t>(it - anchor_.begin());
    if (it == anchor_.end() || *it != a) {
      anchor_.insert(it, a);
      upTo_.insert(upTo_.begin() + static_cast<ptrdiff_t>(j), j == 0 ? 0 : upTo_[j - 1]);
      count_.insert(count_.begin() + static_cast<ptrdiff_t>(j), 0);
    }
    ++count_[j];
    for (size_t k = j; k < upTo_.size(); ++k) ++upTo_[k];
  }

  // Spaces ahead of every character of run j.
  int64_t before(size_t j) const { return j == 0 ? 0 : upTo_[j - 1]; }

  // (anchor, spaces) in the order of the text.
  template <class F>
  void forEach(F&& f) const {
    for (size_t j = 0; j < anchor_.size(); ++j) f(static_cast<size_t>(anchor_[j]), count_[j]);
  }

 private:
  int64_t end_;
  std::vector<int64_t> anchor_;  // sorted
  std::vector<int64_t> upTo_;    // spaces anchored at or before anchor_[j]
  std::vector<int32_t> count_;   // spaces anchored at anchor_[j]
};

// The words of a trimmed text as ParseWord splits it: word k (from 1) runs
// from its start to the next space; two spaces in a row enclose an empty
// word. Calls f(k, word, start from 1) for each and returns the count.
template <class F>
int32_t forEachWord(TextView t, F&& f) {
  if (t.empty()) return 0;
  int32_t k = 0;
  size_t start = 0;
  for (;;) {
    ++k;
    size_t space = t.find(kSpace, start);
    size_t end = space == TextView::npos ? t.size() : space;
    f(k, t.substr(start, end - start), start + 1);
    if (space == TextView::npos) return k;
    start = space + 1;
  }
}

size_t leadingSpaces(TextView t) {
  size_t i = 0;
  while (i < t.size() && t[i] == kSpace) ++i;
  return i;
}

}  // namespace

int32_t Cl_QOR::ParseWord(const Variant& S0, ByRef<SafeArray> Wd, ByRef<SafeArray> Pos) {
  const SettingsScope inForce(settings());
  const Text whole = textForm(S0);
  SafeArray& words = Wd.get();
  SafeArray& positions = Pos.get();
  return forEachWord(trimView(whole), [&](int32_t k, TextView word, size_t start) {
    words.put(k, Variant(word));
    positions.put(k, Variant(static_cast<int32_t>(start)));
  });
}

namespace {

// AddSpace's spreading of `spaces` spaces over the gaps between the words of
// t, appended to out: false, with out untouched, when it adds nothing (no
// spaces to add, or fewer than two words), so that the caller keeps t as it
// is without a copy.
bool spreadSpaces(TextView t, int32_t spaces, Text& out) {
  if (spaces <= 0) return false;

  // The word positions, split as ParseWord splits; the words are held in
  // arrays indexed 0 to 100, so a 101st word is out of their range.
  std::vector<int32_t> positions(1, 0);
  const int32_t n = forEachWord(trimView(t), [&](int32_t k, TextView, size_t start) {
    if (k >= kWordSlots) raise(kSubscript);
    positions.push_back(static_cast<int32_t>(start));
  });
  if (n <= 1) return false;
  if (static_cast<int64_t>(t.size()) + spaces > kMaxTextLength) raise(kOutOfMemory);

  // Word positions count in the trimmed text but the spaces go into t as it
  // is, so leading spaces in t move every insertion that many places earlier.
  const size_t lead = leadingSpaces(t);
  const TextView body = t.substr(lead);
  const int32_t gaps = n - 1;
  Insertions inserts;

  if (lead <= 1) {
    // Each space lands in the run of spaces before its word (one place
    // earlier is still in that run): every gap simply gets one space per
    // round that reached it, the first gaps the extra ones.
    const int32_t perGap = spaces / gaps, extra = spaces % gaps;
    for (int32_t k = 2; k <= n; ++k)
      inserts.emplace_back(static_cast<size_t>(positions[static_cast<size_t>(k)]),
                           perGap + (k - 1 <= extra ? 1 : 0));
  } else {
    // Hand the spaces out round by round; before word k in round r, the
    // spaces given so far to gaps 2 to k number r * (k - 1) + (k - 2).
    std::vector<int64_t> start(static_cast<size_t>(n) + 1);
    for (int32_t k = 2; k <= n; ++k) start[static_cast<size_t>(k)] = positions[static_cast<size_t>(k)];
    Anchors anchors(body.size());
    int64_t round = 0;
    int32_t k = 2;
    for (int32_t s = 0; s < spaces; ++s) {
      const int64_t given = round * (k - 1) + (k - 2);
      const size_t anchor =
          anchors.at(start[static_cast<size_t>(k)] + given - static_cast<int64_t>(lead));
      anchors.add(anchor);
      if (++k > n) {
        k = 2;
        ++round;
      }
    }
    anchors.forEach([&](size_t a, int32_t count) { inserts.emplace_back(a, count); });
  }

  out.reserve(out.size() + t.size() + static_cast<size_t>(spaces));
  out.append(lead, kSpace);
  size_t copied = 0;
  for (const auto& [before, count] : inserts) {
    out.append(body.substr(copied, before - 1 - copied));
    copied = before - 1;
    out.append(static_cast<size_t>(count), kSpace);
  }
  out.append(body.substr(copied));
  return true;
}

// Stores a row as put stores it, into the text the element already holds
// when it holds one: splitting into the same rows again allocates nothing.
void putRow(SafeArray& rows, int32_t i, TextView row) {
  Variant& slot = rows.at(i);
  if (slot.isText()) slot.as<Text>().assign(row);
  else slot = Variant(Text(row));
}

}  // namespace

Text Cl_QOR::AddSpace(const Variant& S0, const Variant& Spac) {
  const SettingsScope inForce(settings());
  // A text argument is read where it stands; anything else by its text form.
  Text formed;
  const Text& t = S0.isText() ? S0.text() : (formed = textForm(S0));
  const int32_t spaces = toLong(Spac);
  Text out;
  if (!spreadSpaces(t, spaces, out)) return t;
  return out;
}

Text Cl_QOR::Giustif(const Variant& S0, const Variant& Wide0, bool AlsoStop) {
  const SettingsScope inForce(settings());
  Text formed;
  const TextView t = trimView(S0.isText() ? TextView(S0.text()) : TextView(formed = textForm(S0)));
  const double whole = std::trunc(toDouble(Wide0));
  if (!(whole >= -32768.0 && whole <= 32767.0)) raise(kOverflow);
  const auto w = static_cast<int16_t>(whole);
  const auto len = static_cast<int64_t>(t.size());
  if (len >= w) return Text(t);
  if (!AlsoStop && !t.empty() && t.back() == u'.') {
    Variant line{Text(t)};
    return MettiASin(line, w);
  }

  // Each half is spread as AddSpace spreads it. The first is reversed before
  // and after, so that its spaces start from the gap nearest the middle of
  // the line; it is reversed back where it was written, in the result.
  const int64_t add = w - len;
  const size_t cut = t.size() / 2;
  Text out;
  out.reserve(static_cast<size_t>(w));
  const Text reversed(t.rbegin() + static_cast<ptrdiff_t>(t.size() - cut), t.rend());
  if (!spreadSpaces(reversed, static_cast<int32_t>(add / 2), out)) out.append(reversed);
  std::reverse(out.begin(), out.end());
  const TextView second = t.substr(cut);
  if (!spreadSpaces(second, static_cast<int32_t>(add - add / 2), out)) out.append(second);
  return out;
}

void Cl_QOR::SplitRows(const Text& S_Long, ByRef<SafeArray> S_Rows, int16_t R_Long,
                       ByRef<int16_t> N_Rows, bool ConserveWord) {
  const SettingsScope inForce(settings());
  SafeArray& rows = S_Rows.get();
  int16_t& rowCount = N_Rows.get();
  if (R_Long == INT16_MIN) raise(kOverflow);  // its width does not fit a 16-bit integer
  const auto w = static_cast<int16_t>(R_Long < 0 ? -R_Long : R_Long);
  const size_t width = static_cast<size_t>(w);
  const bool pad = R_Long < 0;
  if (S_Long.empty()) {
    rowCount = 0;
    return;
  }
  for (int32_t i = 1; i <= rowCount; ++i) putRow(rows, i, {});

  // Carriage returns alone mark the line breaks: line feeds are dropped. A
  // text without any is read where it stands, unless it is one of the rows
  // (a caller may pass an element of the array), which the split overwrites.
  const std::vector<Variant>& elements = rows.data();
  const bool isARow = std::any_of(elements.begin(), elements.end(), [&](const Variant& v) {
    return v.isText() && &v.text() == &S_Long;
  });
  Text stripped;
  const Text& all = S_Long.find(u'\n') == Text::npos && !isARow
                        ? S_Long
                        : (stripped = SostChar(S_Long, u"\n", u""));
  if (all.empty()) return;

  // The text still to split is the window [from, to) of all; it only ever
  // loses characters at its start, and spaces at its end.
  size_t from = 0, to = all.size();
  const size_t lastSolid = all.find_last_not_of(kSpace);  // npos: only spaces
  size_t nextBreak = all.find(kCarriageReturn);
  auto trimWindow = [&] {
    while (from < to && all[from] == kSpace) ++from;
    while (to > from && all[to - 1] == kSpace) --to;
  };

  int32_t i = 0;
  while (from < to) {
    if (i == INT16_MAX) raise(kOverflow);
    ++i;
    if (nextBreak != Text::npos && nextBreak < from) nextBreak = all.find(kCarriageReturn, from);
    const size_t p = nextBreak == Text::npos || nextBreak >= to ? 0 : nextBreak - from + 1;
    TextView row;
    if (p >= 1 && p <= width) {
      row = TextView(all).substr(from, p - 1);
      from += p;
    } else {
      const size_t lineEnd = from + std::min(width, to - from);
      const TextView line(all.data() + from, lineEnd - from);
      const bool moreText = lastSolid != Text::npos && lastSolid < to && lastSolid >= from + width;
      const size_t q = line.rfind(kSpace);
      if (ConserveWord && (line.empty() || line.back() != kSpace) && moreText &&
          q != TextView::npos) {
        row = trimView(line.substr(0, q + 1));
        from += q;
        trimWindow();
      } else {
        row = line;
        from = std::min(from + width, to);
      }
    }
    if (pad) {
      Variant v{Text(row)};
      rows.put(i, Variant(MettiASin(v, w)));
    } else {
      putRow(rows, i, row);
    }
    while (from < to && all[from] == kCarriageReturn) ++from;
  }
  rowCount = static_cast<int16_t>(i);
}

Text Cl_QOR::LastWord(const Text& Lin) {
  const SettingsScope inForce(settings());
  const TextView t = trimView(Lin);
  const size_t space = t.rfind(kSpace);
  if (space == TextView::npos) return Lin;
  return Text(t.substr(space + 1));
}

Text Cl_QOR::InvStr(const Variant& S) {
  const SettingsScope inForce(settings());
  Text t = toText(S);
  if (length16(t) < 2) return t;
  return Text(t.rbegin(), t.rend());
}

Text Cl_QOR::AddStop(const Variant& S0) {
  const SettingsScope inForce(settings());
  Text t = trim(toText(S0));
  if (t.empty() || t.back() != u'.') t.push_back(u'.');
  return t;
}

Text Cl_QOR::CompSpac(const Variant& a) {
  const SettingsScope inForce(settings());
  const Text whole = toText(a);
  const TextView t = trimView(whole);
  Text out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] != kSpace || t[i - 1] != kSpace) out.push_back(t[i]);
  return out;
}

Text Cl_QOR::Capital(const Text& S, bool SingleWords) {
  const SettingsScope inForce(settings());
  (void)SingleWords;  // accepted for callers that pass it; the whole text has one capital
  if (S.empty()) return S;
  const TextView t(S);
  return upper(t.substr(0, 1)) + lower(t.substr(1));
}

}  // namespace qor
