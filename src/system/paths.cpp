// Taking paths apart: folder, name and extension of a path text. These are
// text functions over "\" alone; they never look at the disk and never
// normalise case, drive letters, "/" or "." and ".." entries.
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr char16_t kBar = u'\\';

// The 0-based index of the last c, or npos (the 1-based position 0).
size_t lastOf(TextView t, char16_t c) { return t.rfind(c); }

// The text before the last ".", or the whole text when it has none.
TextView beforeLastDot(TextView t) {
  const size_t dot = lastOf(t, u'.');
  return dot == TextView::npos ? t : t.substr(0, dot);
}

}  // namespace

Text Cl_QOR::OnlyName(const Text& FilFul) {
  const SettingsScope inForce(settings());
  const size_t bar = lastOf(FilFul, kBar);
  TextView name = bar == TextView::npos ? TextView(FilFul) : TextView(FilFul).substr(bar + 1);
  return Text(beforeLastDot(name));
}

// The last "." of the whole path, folders included: «C:\Dati.2006\LEGGIMI»
// has the extension «2006\LEGGIMI». A final "." goes from the caller's text.
Text Cl_QOR::GetExtens(ByRef<Text> T_Path) {
  const SettingsScope inForce(settings());
  Text& path = T_Path;
  const size_t dot = lastOf(path, u'.');
  if (dot == Text::npos) return Text();
  if (dot + 1 == path.size()) {
    path.pop_back();
    return Text();
  }
  return path.substr(dot + 1);
}

// After a "\" the last 4 characters go, the room of a dot and a three-letter
// extension («Foto.jpeg» gives «Foto.»); a name of 1 to 3 characters has no
// such room (a negative length, error 5). A text without "\" comes back
// whole, extension and all.
Text Cl_QOR::GetFileName(const Text& T_Path) {
  const SettingsScope inForce(settings());
  const size_t bar = lastOf(T_Path, kBar);
  if (bar == Text::npos) return T_Path;
  const TextView name = trimView(TextView(T_Path).substr(bar + 1));
  if (name.empty()) {
    platform().beep();
    return Text();
  }
  if (name.size() < 4) raise(kInvalidCall);
  return Text(name.substr(0, name.size() - 4));
}

// GetFileName of the path and its extension again: a bare «Fatture.txt»
// keeps its extension in GetFileName and so gets «Fatture.txt.txt».
Text Cl_QOR::GetFullFileName(ByRef<Text> T_Path) {
  const SettingsScope inForce(settings());
  Text& path = T_Path;
  Text name = GetFileName(path);
  const Text ext = GetExtens(path);
  if (ext.empty()) return name;
  name += u'.';
  name += ext;
  return name;
}

Text Cl_QOR::GetFileNameOnly(ByRef<Text> T_Path) {
  const SettingsScope inForce(settings());
  Text& path = T_Path;
  const size_t bar = lastOf(path, kBar);
  if (bar == Text::npos) {
    const Text ext = GetExtens(path);
    if (ext.empty()) return path;
    return path.substr(0, path.size() - (ext.size() + 1));
  }
  return Text(beforeLastDot(trimView(TextView(path).substr(bar + 1))));
}

Text Cl_QOR::GetPathName(const Text& T_Path) {
  const SettingsScope inForce(settings());
  const size_t bar = lastOf(T_Path, kBar);
  return bar == Text::npos ? Text() : T_Path.substr(0, bar + 1);
}

Text Cl_QOR::FixBarPth(const Text& T_Pth) {
  const SettingsScope inForce(settings());
  if (T_Pth.empty() || T_Pth.back() == kBar) return T_Pth;
  Text out;
  out.reserve(T_Pth.size() + 1);
  out += T_Pth;
  out += kBar;
  return out;
}

}  // namespace qor
