// Files on disk: existence as the Windows search sees it, folder creation,
// the writability test, joining two text files, and bytes read by position
// from a file the host opened in the numbered-file table.
#include <algorithm>
#include <cmath>

#include "qor/cl_qor.h"

namespace qor {

namespace {

const Text kTestFile = u"\u00A7\u00A7TestPth\u00A7\u00A7.txt";

// Opens a Windows path under a free number of the table.
int16_t openFree(Platform& p, const Text& path, FileMode mode) {
  return p.files().openFree(p.hostPath(path), mode);
}

void copyLines(FileTable& files, int16_t from, int16_t to) {
  while (!files.eof(from)) files.printLine(to, files.lineInput(from));
}

}  // namespace

bool Cl_QOR::FilExist(Text F, bool AncheVuoto) {
  const SettingsScope inForce(settings());
  if (F.empty()) return false;
  if (platform().findFirst(F, false).empty()) return false;
  // With a wildcard in F the length query refuses the name (52).
  if (AncheVuoto && platform().fileLength(F) == 0) return false;
  return true;
}

// Anything of that name, a file as well, counts as already there.
bool Cl_QOR::CreateFolder(const Text& Pth) {
  const SettingsScope inForce(settings());
  try {
    if (!platform().findFirst(Pth, true).empty()) return true;
    platform().makeFolder(Pth);
    return true;
  } catch (const AutomationError&) {
    return false;
  }
}

// Every step runs whatever the one before did, and any failure makes the
// answer false: so a test file that was created is removed even when closing
// it failed.
bool Cl_QOR::Is_PathWritable(const Text& FullPth) {
  const SettingsScope inForce(settings());
  bool writable = true;
  const Text test = FixBarPth(FullPth) + kTestFile;
  int16_t n = 0;
  try {
    n = openFree(platform(), test, FileMode::Output);
  } catch (const AutomationError&) {
    writable = false;
  }
  try {
    if (n != 0) platform().files().close(n);
  } catch (const AutomationError&) {
    writable = false;
  }
  try {
    if (FilExist(test)) platform().deleteFile(test);
  } catch (const AutomationError&) {
    writable = false;
  }
  return writable;
}

// F_Out naming F1 or F2 would delete an input before it is read, or append
// a file to itself: refused as a file already open before anything changes.
void Cl_QOR::AppeFile(const Text& F1, const Text& F2, const Text& F_Out, bool B_Appe) {
  const SettingsScope inForce(settings());
  for (const Text* f : {&F1, &F2}) {
    if (!FilExist(*f)) {
      platform().messageBox(u"NON ESISTE IL FILE '" + *f + u"'", u"AppeFile", MsgIcon::Critical,
                            MsgButtons::OK);
      return;
    }
  }
  if (platform().sameFile(F_Out, F1) || platform().sameFile(F_Out, F2)) raise(kFileAlreadyOpen);
  if (!B_Appe && FilExist(F_Out)) platform().deleteFile(F_Out);

  FileTable& files = platform().files();
  const int16_t out = openFree(platform(), F_Out, FileMode::Append);
  const int16_t in = openFree(platform(), F1, FileMode::Input);
  copyLines(files, in, out);
  files.close(in);
  // The number just given back, unless an object on another thread took it
  // meanwhile; the files of the table this thread opened are then closed,
  // the caller's included, not those of other threads' objects.
  const int16_t second = openFree(platform(), F2, FileMode::Input);
  copyLines(files, second, out);
  files.closeAllOfThisThread();
}

// Byte St + i for i from 0 to Nc - 1, the loop counter a Long (so the limit
// Nc - 1 is rounded), each position a record number (rounded, 63 below 1).
// Bytes past the end of the file are not there to read: the text is shorter,
// and St still advances by Nc.
Text Cl_QOR::GetStrFile(const Variant& Nf, ByRef<Variant> St, const Variant& Nc, bool Rev) {
  const SettingsScope inForce(settings());
  Variant& st = St;
  const double count = toDouble(Nc);
  if (count < 1) return Text();
  const int32_t last = roundToLong(count - 1);
  const int16_t number = toInteger(Nf);
  const double start = toDouble(st);
  FileTable& files = platform().files();

  std::string bytes;
  if (start == std::floor(start)) {
    const int32_t first = roundToLong(start);
    roundToLong(start + last);  // the last position must be a record number too
    bytes = files.getBytes(number, first, static_cast<size_t>(last) + 1);
  } else {
    // A position between two bytes rounds to the even one, so bytes may
    // repeat: read them one at a time.
    for (int32_t i = 0; i <= last; ++i) {
      const std::string one = files.getBytes(number, roundToLong(start + i), 1);
      if (one.empty()) break;  // the positions only grow
      bytes += one;
    }
  }
  Text out = fromAnsi(bytes);
  if (Rev) std::reverse(out.begin(), out.end());
  st = addValues(st, Nc);
  return out;
}

}  // namespace qor
