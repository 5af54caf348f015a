// Pipe records: small records kept as one text, fields separated by "|" (or
// any separator), numbered from 1, the separator after the last field
// optional. These members read a field, read it as a number, replace it,
// locate it, count the fields and find which field holds a value; the list,
// date, time, settings and registry members all read fields through
// GetPipeStr, so it and the counting walks are linear in the record.
#include <algorithm>

#include "pipes/fields.h"
#include "pipes/walk.h"

namespace qor {

using pipes::checkSeparator;
using pipes::position32;
using pipes::Walk;

namespace {

constexpr size_t npos = TextView::npos;

// GetPipeStr's reading over a text view, for the members that read a field
// of a text they do not hold as a Text.
Checked<TextView> fieldOf(TextView row, int16_t pos, TextView sep) {
  if (pos < 0) return Failure{kInvalidCall};  // no negative number of padding characters
  if (Checked<void> c = pipes::checkedSeparator(sep); c.failed()) return c.failure();
  if (pos == pipes::kFieldOverflow) return Failure{kOverflow};
  Walk walk(row, sep, static_cast<size_t>(pos));
  for (int16_t k = 1; k <= pos; ++k) {
    if (!walk.step()) break;  // stuck: the field read last stays
  }
  return walk.field();
}

// Where GetPipeStr's walk stands (0-based) after `steps` steps over the
// record padded with `pad` characters: PipeBegin and PipeEnd.
size_t startAfter(TextView row, int16_t pos, TextView sep, int32_t steps) {
  if (pos < 0) raise(kInvalidCall);
  checkSeparator(sep);
  Walk walk(row, sep, static_cast<size_t>(pos));
  for (int32_t k = 1; k <= steps; ++k) {
    if (!walk.step()) break;
  }
  return walk.start();
}

int32_t quale(TextView base, TextView wanted, TextView sep, bool trimmed) {
  int32_t found = 0;
  pipes::walkToSentinel(base, sep, trimmed, [&](int32_t k, TextView field, bool) {
    if (field != wanted) return true;
    found = k;
    return false;
  });
  return found;
}

}  // namespace

namespace checked {

Checked<void> GetPipeStr(Cl_QOR&, Text& r, const Text& T_Row, int16_t Pos, const Text& Sep,
                         bool Trimmed) {
  const Checked<TextView> f = fieldOf(T_Row, Pos, Sep);
  if (f.failed()) return f.failure();
  r.append(Trimmed ? trimView(f.value()) : f.value());
  return {};
}

Checked<double> GetPipeNumber(Cl_QOR& q, const Text& T_Row, int16_t Pos, const Text& Sep) {
  Text field;
  if (Checked<void> f = GetPipeStr(q, field, T_Row, Pos, Sep, true); f.failed()) return f.failure();
  return q.ToNumber(Variant(std::move(field)));
}

}  // namespace checked

Text Cl_QOR::GetPipeStr(const Text& T_Row, int16_t Pos, const Text& Sep, bool Trimmed) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::GetPipeStr(*this, r, T_Row, Pos, Sep, Trimmed); });
}

double Cl_QOR::GetPipeNumber(const Text& T_Row, int16_t Pos, const Text& Sep) {
  const SettingsScope inForce(settings());
  return checked::GetPipeNumber(*this, T_Row, Pos, Sep).orRaise();
}

int32_t Cl_QOR::PipeBegin(const Text& T_Row, int16_t Pos, const Text& Sep) {
  const SettingsScope inForce(settings());
  return position32(startAfter(T_Row, Pos, Sep, Pos - 1) + 1);
}

int32_t Cl_QOR::PipeEnd(const Text& T_Row, int16_t Pos, const Text& Sep) {
  const SettingsScope inForce(settings());
  return position32(startAfter(T_Row, Pos, Sep, Pos));
}

Text Cl_QOR::SostPipeStr(const Text& Row, ByRef<int16_t> Pos, const Text& NewStr, const Text& Sep) {
  const SettingsScope inForce(settings());
  int16_t& pos = Pos.get();
  if (pos < 1) pos = 1;
  const int32_t b = PipeBegin(Row, pos, Sep);
  const int32_t e = PipeEnd(Row, pos, Sep);
  // The rest of the record from the closing separator on, as Mid takes it:
  // position 0 is an invalid call (a separator the walk never found).
  if (e < 1) raise(kInvalidCall);
  const size_t keep = std::min(static_cast<size_t>(b - 1), Row.size());
  const size_t from = std::min(static_cast<size_t>(e - 1), Row.size());
  Text r;
  r.reserve(keep + NewStr.size() + (Row.size() - from) + Sep.size());
  r.append(Row, 0, keep).append(NewStr).append(Row, from);
  if (!pipes::endsWithSeparator(r, Sep)) r.append(Sep);
  return r;
}

Text Cl_QOR::PutPipeStr(const Text& Row, int16_t Pos, const Text& NewStr, const Text& Sep) {
  const SettingsScope inForce(settings());
  checkSeparator(Sep);
  size_t start = 0;
  for (int32_t k = 1; k <= Pos - 1; ++k) {
    size_t e = Row.find(Sep, start);
    if (e != npos) start = e + 1;
  }
  const size_t e = Row.find(Sep, start);
  // Only a field closed by a separator has a width to write into.
  if (e == npos) raise(kInvalidCall);
  Text r = Row;
  r.replace(start, std::min(e - start, NewStr.size()), NewStr, 0,
            std::min(e - start, NewStr.size()));
  return r;
}

Text Cl_QOR::PipeSost(const Text& T_Row, int16_t Pos, const Text& NewStr, const Text& Sep,
                      bool NoChangeWidth) {
  const SettingsScope inForce(settings());
  const int32_t n = PipeCount(T_Row, Sep);
  if (Pos < 1 || Pos > n) return T_Row;
  // Field Pos and the separator closing it, read as PipeCount reads them:
  // the record with its final separator, so even the last field is closed.
  Text closed;
  TextView record = T_Row;
  if (!pipes::endsWithSeparator(T_Row, Sep)) {
    closed = T_Row + Sep;
    record = closed;
  }
  Walk walk(record, Sep, 0);
  size_t begin = 0;
  for (int16_t k = 1; k <= Pos; ++k) {
    begin = walk.start();
    walk.step();
  }
  const size_t end = walk.start() - 1;  // where the closing separator begins
  // A field after the first is read with the separator's tail in front; the
  // whole separator stays between the fields, so a separator of several
  // characters is not split.
  if (Pos > 1) begin += std::min(Sep.size() - 1, end - begin);
  const TextView left = TextView(T_Row).substr(0, begin);
  const TextView right = TextView(T_Row).substr(std::min(end + Sep.size(), T_Row.size()));

  Text value;
  if (NoChangeWidth) {
    const TextView old = TextView(record).substr(begin, end - begin);
    const int16_t width = length16(old);
    Variant v(NewStr);
    // The alignment of the old field carries over: numbers right-aligned
    // with leading blanks stay right-aligned.
    value = !old.empty() && old.front() == u' ' ? MettiADes(v, width) : MettiASin(v, width);
  } else {
    value = NewStr;
  }
  Text r;
  r.reserve(left.size() + value.size() + Sep.size() + right.size());
  r.append(left).append(value).append(Sep).append(right);
  return r;
}

int32_t Cl_QOR::PipeCount(const Text& S_Base, const Text& Sep) {
  const SettingsScope inForce(settings());
  int32_t count = 0;
  pipes::walkToSentinel(S_Base, Sep, false, [&](int32_t k, TextView, bool isSentinel) {
    if (isSentinel) count = k - 1;
    return true;
  });
  return count;
}

int32_t Cl_QOR::PipeQuale(const Text& S_Base, const Text& S_Cerca, const Text& Sep, bool B_Trim) {
  const SettingsScope inForce(settings());
  return quale(S_Base, S_Cerca, Sep, B_Trim);
}

Variant Cl_QOR::PipeDove(const Text& S_Base, int16_t N_Pos, const Text& Sep) {
  const SettingsScope inForce(settings());
  checkSeparator(Sep);
  size_t p = 0;
  for (int32_t k = 1; k <= N_Pos - 1; ++k) {
    const size_t e = S_Base.find(Sep, p);
    if (e == npos) return Variant(int16_t{0});  // the field does not exist
    p = e + 1;
  }
  // An empty last field after a trailing separator begins past the end.
  if (p >= S_Base.size()) return Variant(int32_t{0});
  return Variant(position32(p + 1));
}

int32_t Cl_QOR::PipeInStrPos(const Text& S_Base, const Text& S_Cerca, const Text& Sep,
                             int32_t InStart) {
  const SettingsScope inForce(settings());
  // Field numbers count from InStart.
  TextView s = S_Base;
  if (InStart > 1) s = s.substr(std::min(static_cast<size_t>(InStart - 1), s.size()));
  if (S_Cerca.empty() || s.empty()) return 0;
  const size_t p = s.find(S_Cerca);
  if (p == npos) return 0;
  checkSeparator(Sep);
  // The field holding the match runs from after the last separator at or
  // before it to the next separator, which must be there.
  const size_t before = s.rfind(Sep, p);
  const size_t b = before == npos ? 0 : before + 1;
  const size_t e = s.find(Sep, b);
  if (e == npos) raise(kInvalidCall);
  // The first field with that text: an earlier twin wins.
  return quale(s, s.substr(b, e - b), Sep, false);
}

}  // namespace qor
