// The debug log: one line per call appended to a text file (or the file
// started afresh), stamped with the date and time on request. The file is
// opened and closed in each call, so another program may read it while the
// host runs, and no failure ever reaches the caller: a line that cannot be
// written is lost.
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr char16_t kStampMark = u'\u00A7';  // "§"
// The stem of the default log's name: the library's module file without its
// extension, as hosts and their users have always found the log.
constexpr TextView kModuleStem = u"DLLQor";

bool onlyBlanks(TextView t) { return t.find_first_not_of(u' ') == TextView::npos; }

}  // namespace

void Cl_QOR::Dbg_Log(const Variant& Txt_Log, bool B_First, const Text& T_File, bool HasFullPath) {
  Text file;
  if (HasFullPath) {
    if (T_File.empty()) return;
    file = T_File;
  } else {
    // A name stem, not a path: "Fatture 2006" is c:\Fatture_2006_Dbg.LOG.
    file = u"c:\\" + SostChar(T_File.empty() ? Text(kModuleStem) : T_File, u" .", u"__") +
           u"_Dbg.LOG";
  }

  Text line;
  bool stamped = false;
  try {
    if (!Txt_Log.isNull()) {
      Text t = textForm(Txt_Log);
      if (onlyBlanks(t)) {
        line = std::move(t);  // an empty line, or a line of blanks, as it came
      } else {
        while (!t.empty() && t.back() == u' ') t.pop_back();
        if (t.front() == kStampMark) {
          t.erase(0, 1);
          if (t.empty()) return;  // a bare "§" writes nothing
          stamped = true;
        }
        line = std::move(t);
      }
    }
    if (stamped) {
      Variant now = Variant::date(platform().now());
      line = u"** " + MettiASin(now, 20) + u": " + line;
    }
  } catch (const AutomationError&) {
    // A value without a text form, a clock out of range: the step is skipped
    // and what is left of the line is written.
  }

  FileTable& files = platform().files();
  int16_t n = 0;
  try {
    n = files.openFree(platform().hostPath(file), B_First ? FileMode::Output : FileMode::Append);
    files.printLine(n, line);
  } catch (const AutomationError&) {
    // The line is lost: C:\ not writable, a bad name, a full disk.
  }
  try {
    if (n != 0) files.close(n);
  } catch (const AutomationError&) {
  }
}

}  // namespace qor
