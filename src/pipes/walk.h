// The walks over a pipe record that the field members share.
//
// GetPipeStr reads field k by padding the record with k copies of the
// separator's first character (so fields past the last exist and are empty)
// and taking k steps: each step finds the next separator from the current
// start, the field is what lies before it, and the next start is one
// character after the separator begins. With a separator of several
// characters the next field therefore begins with the separator's second
// character. A step that finds no separator moves nothing, so the field read
// last stays the result.
//
// The counting members (PipeCount, PipeQuale, Pipe2Rows) read field 1, 2, ...
// until a sentinel field that they append after the record. Reading every
// field from the start of the record made them quadratic; here one walk
// yields the fields in order, with the same results.
#pragma once

#include <algorithm>
#include <cstdint>

#include "values/checked.h"
#include "qor/automation.h"

namespace qor::pipes {

// Field numbers are 16-bit: GetPipeStr's loop counter overflows on the way
// to field 32767, so no walk reads it.
inline constexpr int32_t kFieldOverflow = 32767;

// An empty separator cannot pad the record: the invalid-call error.
inline Checked<void> checkedSeparator(TextView sep) {
  if (sep.empty()) return Failure{kInvalidCall};
  return {};
}
inline void checkSeparator(TextView sep) { checkedSeparator(sep).orRaise(); }

// Whether t ends with the whole separator. For the usual one-character
// separator this is "the last character is the separator".
inline bool endsWithSeparator(TextView t, TextView sep) {
  return t.size() >= sep.size() && t.substr(t.size() - sep.size()) == sep;
}

// A 1-based position or length as a 32-bit result.
inline int32_t position32(size_t p) {
  if (p > static_cast<size_t>(INT32_MAX)) raise(kOverflow);
  return static_cast<int32_t>(p);
}

// The record followed by `pad` copies of the separator's first character,
// searched without making the copy. Positions are 0-based.
class PaddedRecord {
 public:
  static constexpr size_t npos = TextView::npos;

  PaddedRecord(TextView row, TextView sep, size_t pad) : row_(row), sep_(sep), pad_(pad) {
    fill_ = sep.front();
    // The separator lies wholly in the padding only when it is all fill.
    allFill_ = sep.find_first_not_of(fill_) == TextView::npos;
  }

  size_t size() const { return row_.size() + pad_; }
  TextView row() const { return row_; }

  // Where the first separator at `from` or later begins, npos when none.
  size_t next(size_t from) const {
    if (sep_.size() != 1) return nextLong(from);
    // One character: the padding is all separators.
    if (from < row_.size()) {
      const size_t p = row_.find(fill_, from);
      if (p != npos) return p;
    }
    const size_t p = std::max(from, row_.size());
    return p < size() ? p : npos;
  }

  // The characters of the record from s up to e: a field never holds padding.
  TextView field(size_t s, size_t e) const {
    const size_t n = row_.size();
    if (s >= n) return TextView();
    return row_.substr(s, std::min(e, n) - s);
  }

 private:
  size_t nextLong(size_t from) const {
    const size_t n = row_.size();
    const size_t L = sep_.size();
    if (from < n) {
      size_t p = row_.find(sep_, from);
      if (p != npos) return p;
      // A separator that begins in the record and ends in the padding.
      for (p = std::max(from, n >= L ? n - L + 1 : 0); p < n; ++p) {
        if (p + L <= size() && straddles(p)) return p;
      }
    }
    if (!allFill_) return npos;
    const size_t p = std::max(from, n);
    return p + L <= size() ? p : npos;
  }

  // The separator at p, p < n < p + L: its head matches the record's tail
  // and the rest is fill.
  bool straddles(size_t p) const {
    const size_t inRow = row_.size() - p;
    if (row_.substr(p) != sep_.substr(0, inRow)) return false;
    return sep_.find_first_not_of(fill_, inRow) == TextView::npos;
  }

  TextView row_;
  TextView sep_;
  size_t pad_;
  char16_t fill_;
  bool allFill_;
};

// GetPipeStr's steps over a padded record.
class Walk {
 public:
  Walk(TextView row, TextView sep, size_t pad) : rec_(row, sep, pad), sepLength_(sep.size()) {}

  // One step, taking only a separator that ends within the first `limit`
  // characters of the padded record: the field before it becomes the current
  // field and the start moves one past the separator's first character.
  // False, and nothing moves, when there is none.
  bool step(size_t limit = PaddedRecord::npos) {
    if (!found_) {
      next_ = rec_.next(start_);
      found_ = true;
    }
    if (next_ == PaddedRecord::npos || next_ + sepLength_ > limit) return false;
    field_ = rec_.field(start_, next_);
    start_ = next_ + 1;
    found_ = false;
    return true;
  }

  // The field read by the last step that moved ("" before any).
  TextView field() const { return field_; }
  // Where the next field begins (0-based).
  size_t start() const { return start_; }
  size_t rowSize() const { return rec_.row().size(); }

 private:
  PaddedRecord rec_;
  size_t sepLength_;
  size_t start_ = 0;
  TextView field_;
  size_t next_ = 0;
  bool found_ = false;  // next_ holds the search from start_
};

// GetPipeStr(row, k, sep) for k = 1, 2, ... up to maxField, in order, in one
// walk: the call for field k pads with k characters, so a step counts for
// field k only when its separator ends within the record and k characters of
// padding.
class FieldReader {
 public:
  FieldReader(TextView row, TextView sep, size_t maxField) : walk_(row, sep, maxField) {}

  // Field k; k never goes down from one call to the next.
  TextView field(size_t k) {
    while (steps_ < k && walk_.step(walk_.rowSize() + k)) ++steps_;
    return walk_.field();
  }

 private:
  Walk walk_;
  size_t steps_ = 0;
};

// The ten-character field the counting members append after the record:
// "@#" five times, "§" in place of "@" when the separator is "@" and "°" in
// place of "#" when it is "#", so it never holds a one-character separator.
inline Text sentinel(TextView sep) {
  const char16_t a = sep == u"@" ? u'§' : u'@';
  const char16_t b = sep == u"#" ? u'°' : u'#';
  Text s;
  for (int i = 0; i < 5; ++i) {
    s += a;
    s += b;
  }
  return s;
}

// Reads the fields of a record (with the separator appended when it does not
// end with one) as GetPipeStr reads them, trimmed when asked, and calls
// visit(k, field, isSentinel) for each, up to and including the sentinel
// field; visit returns false to stop sooner.
//
// The sentinel field is a field equal to the sentinel text (so such a field
// of the record ends the walk early), or the field that begins after the
// first character of the record's final separator, which is where the
// appended sentinel stands. For a one-character separator the two rules meet
// at the same field; with a longer one that field reads as the separator's
// tail followed by the sentinel and never equals it, which would make the
// walk run on until the field numbers overflow: it is passed as the sentinel
// text. Reading field 32767 is the overflow error, as in GetPipeStr.
template <class Visit>
void walkToSentinel(TextView base, TextView sep, bool trimmed, Visit&& visit) {
  checkSeparator(sep);
  const Text mark = sentinel(sep);
  Text copy;
  TextView record = base;
  size_t pad = 0;
  if (!endsWithSeparator(base, sep)) {
    if (sep.size() == 1) {
      pad = 1;  // the separator appended is one fill character
    } else {
      copy.reserve(base.size() + sep.size());
      copy.append(base).append(sep);
      record = copy;
    }
  }
  Walk walk(record, sep, pad);
  const size_t finalSeparator = record.size() + pad - sep.size();
  for (int32_t k = 1;; ++k) {
    if (k == kFieldOverflow) raise(kOverflow);
    if (walk.start() > finalSeparator) {
      visit(k, TextView(mark), true);
      return;
    }
    walk.step();  // the final separator lies ahead, so the step moves
    TextView f = trimmed ? trimView(walk.field()) : walk.field();
    const bool isMark = f == TextView(mark);
    if (!visit(k, f, isMark) || isMark) return;
  }
}

}  // namespace qor::pipes
