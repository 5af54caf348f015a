// A host list written to a text file, one row a line in the ANSI code page,
// and opened in a text viewer ("NOTEPAD.EXE" unless the host names another;
// the platform starts its plain-text viewer for it). The file is named after
// the list: folder, Name, "_" and the Tag (or the first word of a title),
// "_.TXT", and replaced by the next export of the same list.
#include "values/controls.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

const Text kDefaultViewer = u"NOTEPAD.EXE";

Text withBar(Text folder) {
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

// The part of a name after the list's Name: "_" and the part, or nothing.
Text namePart(const Text& part) { return part.empty() ? Text() : u"_" + part; }

// Writes the title (when there is one) with a rule of "=" as long as the
// longer of the title and the first row, then every row; closes the file
// even when a row cannot be read.
void writeList(Cl_QOR& q, HostObject& list, int32_t rows, const Text& file, const Text& title) {
  FileTable& files = q.platform().files();
  const int16_t n = files.openFree(q.platform().hostPath(file), FileMode::Output);
  try {
    if (!title.empty()) {
      files.printLine(n, title);
      const Variant rule = q.Maxim(Variant(int32_t(title.size())),
                                 Variant(int32_t(controls::row(list, 0).size())));
      files.printLine(n, q.Repl(toInteger(rule), u"="));
    }
    for (int32_t i = 0; i < rows; ++i) files.printLine(n, controls::row(list, i));
  } catch (...) {
    files.close(n);
    throw;
  }
  files.close(n);
}

// The viewer started on the file, when the file is there.
void showList(Cl_QOR& q, const Text& viewer, const Text& file, int32_t WinStyle) {
  if (!q.FilExist(file)) return;
  q.platform().startProgram(u"\"" + viewer + u"\" \"" + file + u"\"", WinStyle);
}

}  // namespace

// Txt_Viewer is "viewer|title"; an empty AppPth is the temporary folder. The
// Tag, trimmed, names the file; without one, the title's first word does.
void Cl_QOR::List2TxtPth(const std::shared_ptr<HostObject>& Lst_, const Text& Txt_Viewer,
                         const Text& AppPth, int32_t WinStyle) {
  const SettingsScope inForce(settings());
  Text viewer = GetPipeStr(Txt_Viewer, 1, u"|", true);
  const Text title = GetPipeStr(Txt_Viewer, 2, u"|", true);
  if (viewer.empty()) viewer = kDefaultViewer;
  Text folder = trim(AppPth);
  folder = folder.empty() ? GetSysDir(SD_Temp, true) : withBar(std::move(folder));
  HostObject& list = controls::need(Lst_);
  const int32_t rows = controls::listCount(list);
  if (rows < 1) return;
  Text part = trim(controls::textOf(list, u"Tag"));
  if (part.empty()) part = title.substr(0, title.find(u' '));
  const Text file = folder + controls::textOf(list, u"Name") + namePart(part) + u"_.TXT";
  writeList(*this, list, rows, file, title);
  showList(*this, viewer, file, WinStyle);
}

// Txt_Viewer is "viewer|folder"; without a folder the file goes beside the
// library's own module. A viewer "*" only writes the file. The Tag names the
// file as it is, blanks and all.
void Cl_QOR::List2Txt(const std::shared_ptr<HostObject>& Lst_, const Text& Txt_Viewer,
                      int32_t WinStyle) {
  const SettingsScope inForce(settings());
  Text viewer = GetPipeStr(Txt_Viewer, 1, u"|", true);
  const Text folder = withBar(GetPipeStr(Txt_Viewer, 2, u"|", true));
  HostObject& list = controls::need(Lst_);
  const int32_t rows = controls::listCount(list);
  if (rows < 1) return;
  const Text part = namePart(controls::textOf(list, u"Tag"));
  const Text name = controls::textOf(list, u"Name") + part + u"_.TXT";
  const Text file = folder.empty() ? platform().moduleFolder() + u"\\" + name : folder + name;
  writeList(*this, list, rows, file, Text());
  if (viewer == u"*") return;
  if (viewer.empty()) viewer = kDefaultViewer;
  showList(*this, viewer, file, WinStyle);
}

void Cl_QOR::Lst2TxtPth(const std::shared_ptr<HostObject>& Lst_, const Text& Txt_Viewer,
                        const Text& AppPth) {
  const SettingsScope inForce(settings());
  List2TxtPth(Lst_, Txt_Viewer, AppPth, 1);
}

void Cl_QOR::Lst2Txt(const std::shared_ptr<HostObject>& Lst_) {
  const SettingsScope inForce(settings());
  List2Txt(Lst_, kDefaultViewer, 1);
}

}  // namespace qor
