// Pipe records shown to a person, field by field: as numbered lines, as
// numbered lines beside the names of a heading record, or in a list window.
// A "<" closes every field so that trailing blanks show; the rendered lines
// use "|" whatever the record's separator.
#include <algorithm>
#include <optional>
#include <vector>

#include "pipes/walk.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr TextView kLineEnd = u"\r\n";

// The lines of Pipe2STRows and Pipe2List, without their line ends: the field
// number right-aligned in five, then (with a heading) the field's name
// left-aligned in the width of the longest name, then the field as it stands.
template <class F>
void forEachLine(Cl_QOR& q, const Text& row, const Text& sep, const Text& head, F&& f) {
  int16_t width = 0;
  if (!head.empty()) {
    const int32_t names = q.PipeCount(head, sep);
    pipes::FieldReader reader(head, sep, static_cast<size_t>(names));
    for (int32_t k = 1; k <= names; ++k)
      width = std::max(width, length16(trimView(reader.field(static_cast<size_t>(k)))));
  }
  const int32_t count = q.PipeCount(row, sep);
  pipes::FieldReader fields(row, sep, static_cast<size_t>(count));
  std::optional<pipes::FieldReader> names;
  if (!head.empty()) names.emplace(head, sep, static_cast<size_t>(count));
  Text line;
  for (int32_t k = 1; k <= count; ++k) {
    Variant number(static_cast<int16_t>(k));
    line = q.MettiADes(number, 5);
    line += u'|';
    if (names) {
      Variant name(Text(trimView(names->field(static_cast<size_t>(k)))));
      line += q.MettiASin(name, width);
      line += u'|';
    }
    line += fields.field(static_cast<size_t>(k));
    line += u'<';
    f(line);
  }
}

}  // namespace

Text Cl_QOR::Pipe2Rows(ByRef<Text> S_Base, const Text& Sep) {
  const SettingsScope inForce(settings());
  Text& base = S_Base.get();
  if (trimView(base).empty()) return Text();
  // The caller's record gets its closing separator.
  if (!pipes::endsWithSeparator(base, Sep)) base += Sep;
  Text r;
  pipes::walkToSentinel(base, Sep, true, [&](int32_t k, TextView field, bool isSentinel) {
    if (isSentinel) return false;
    r += FmtNum(Variant(static_cast<int16_t>(k)), 4);
    r += u" :";
    r += field;
    r += u'<';
    r += kLineEnd;
    return true;
  });
  r.append(80, u'=');
  r += kLineEnd;
  return r;
}

Text Cl_QOR::Pipe2STRows(const Text& T_Row, const Text& Sep, const Text& Head,
                         const Text& /*I_INI*/) {
  const SettingsScope inForce(settings());
  Text r;
  forEachLine(*this, T_Row, Sep, Head, [&](const Text& line) {
    r += line;
    r += kLineEnd;
  });
  return r;
}

void Cl_QOR::Pipe2List(const Text& T_Row, const Text& Sep, const Text& Head,
                       const Text& /*I_INI*/) {
  const SettingsScope inForce(settings());
  std::vector<Text> lines;
  forEachLine(*this, T_Row, Sep, Head, [&](const Text& line) { lines.push_back(line); });
  // The window's caption is also its Tag; its help setting is left empty.
  platform().listWindow(u"Pipe2Rows", u"Pipe2Rows", Text(), lines);
}

}  // namespace qor
