// The debug log: one line per call appended to a text file (or the file
// started afresh), stamped with the date and time on request. The file is
// opened and closed in each call, so another program may read it while the
// host runs, and no failure ever reaches the caller: a line that cannot be
// written is lost.
#include "system/debug_log.h"

#include <optional>
#include <span>
#include <string>

#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr char16_t kStampMark = u'\u00A7';  // "§"
// The stem of the default log's name: the library's module file without its
// extension, as hosts and their users have always found the log.
constexpr TextView kModuleStem = u"DLLQor";

bool onlyBlanks(TextView t) { return t.find_first_not_of(u' ') == TextView::npos; }

}  // namespace

// The line Dbg_Log writes for a value: its text form without trailing blanks
// (a line of blanks as it came), after the date and time when it starts with
// "§"; nullopt for a bare "§", which writes nothing.
std::optional<Text> debugLine(Cl_QOR& o, const Variant& value) {
  Text line;
  bool stamped = false;
  try {
    if (!value.isNull()) {
      Text t = textForm(value);
      if (onlyBlanks(t)) {
        line = std::move(t);  // an empty line, or a line of blanks, as it came
      } else {
        while (!t.empty() && t.back() == u' ') t.pop_back();
        if (t.front() == kStampMark) {
          t.erase(0, 1);
          if (t.empty()) return std::nullopt;  // a bare "§" writes nothing
          stamped = true;
        }
        line = std::move(t);
      }
    }
    if (stamped) {
      Variant now = Variant::date(o.platform().now());
      line = u"** " + o.MettiASin(now, 20) + u": " + line;
    }
  } catch (const AutomationError&) {
    // A value without a text form, a clock out of range: the step is skipped
    // and what is left of the line is written.
  }
  return line;
}

void writeDebugLines(Cl_QOR& o, TextView file, bool first, std::span<const Text> lines) {
  if (lines.empty()) return;
  std::string bytes;
  for (const Text& line : lines) {
    bytes += toAnsi(line);
    bytes += "\r\n";
  }
  try {
    // One opening, one write and one closing, with the refusals of the
    // runtime's Open (a file another number writes is error 55), without
    // holding a number.
    o.platform().files().writeWhole(o.platform().hostPath(file), bytes,
                                    first ? FileMode::Output : FileMode::Append);
  } catch (const AutomationError&) {
    // The lines are lost: C:\ not writable, a bad name, a full disk.
  }
}

void Cl_QOR::Dbg_Log(const Variant& Txt_Log, bool B_First, const Text& T_File, bool HasFullPath) {
  const SettingsScope inForce(settings());
  Text file;
  if (HasFullPath) {
    if (T_File.empty()) return;
    file = T_File;
  } else {
    // A name stem, not a path: "Fatture 2006" is c:\Fatture_2006_Dbg.LOG.
    file = u"c:\\" + SostChar(T_File.empty() ? Text(kModuleStem) : T_File, u" .", u"__") +
           u"_Dbg.LOG";
  }
  std::optional<Text> line = debugLine(*this, Txt_Log);
  if (!line) return;
  writeDebugLines(*this, file, B_First, std::span<const Text>(&*line, 1));
}

}  // namespace qor
