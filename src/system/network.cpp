// The public IP address of the connection, from the two web services the
// platform names: one answering with the bare address, one with an HTML page.
// None of these fails towards the caller: a network or file error, or an
// answer that is not an address, is the empty text (false for SaveIP).
#include <arpa/inet.h>

#include <string>

#include "qor/cl_qor.h"

namespace qor {

namespace {

const Text kMyIp = u"MYIP.txt";
const Text kCheckIp = u"CHKIP.txt";
const Text kPageMark = u"<h1>Your IP Address:";
const Text kAddressMark = u";\">";

// Opens a Windows path for input under a free number and closes it again
// however the reading ends.
class InputFile {
 public:
  InputFile(Platform& p, const Text& path) : files_(p.files()) {
    number_ = files_.openFree(p.hostPath(path), FileMode::Input);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    try {
      files_.close(number_);
    } catch (const AutomationError&) {
    }
  }
  bool eof() const { return files_.eof(number_); }
  Text line() { return files_.lineInput(number_); }

 private:
  FileTable& files_;
  int16_t number_ = 0;
};

// A file from an earlier call goes first, so an old address is never taken
// for a new one; the host's windows then get to repaint.
void removeOldAnswer(Cl_QOR& o, const Text& file, bool nonEmptyOnly) {
  if (!o.FilExist(file, nonEmptyOnly)) return;
  o.platform().deleteFile(file);
  o.platform().doEvents();
}

// What a service answered, as the address it must be: an IPv4 or IPv6
// address in its text form, blanks around it dropped. Anything else (a
// page, control characters, a command) is no answer: the empty text.
Text addressOnly(const Text& answer) {
  const Text t = trim(answer);
  std::string ascii;
  for (char16_t c : t) {
    if (c <= u' ' || c > u'~') return Text();
    ascii.push_back(static_cast<char>(c));
  }
  unsigned char bytes[16];
  if (ascii.empty() || (::inet_pton(AF_INET, ascii.c_str(), bytes) != 1 &&
                        ::inet_pton(AF_INET6, ascii.c_str(), bytes) != 1)) {
    return Text();
  }
  return t;
}

}  // namespace

Text Cl_QOR::GetIP() {
  const SettingsScope inForce(settings());
  try {
    const Text file = GetSysDir(SD_Temp) + u"\\" + kMyIp;
    removeOldAnswer(*this, file, false);
    if (!platform().downloadToFile(platform().serviceAddress(Platform::Service::IpText), file) ||
        !FilExist(file)) {
      return Text();
    }
    InputFile in(platform(), file);
    return addressOnly(in.line());  // an empty answer has no line: 62, so the empty text
  } catch (const AutomationError&) {
    return Text();
  }
}

// The answer stays in the module's folder for whoever reads it; whether the
// download worked is not told.
bool Cl_QOR::SaveIP() {
  const SettingsScope inForce(settings());
  try {
    const Text file = platform().moduleFolder() + u"\\" + kMyIp;
    removeOldAnswer(*this, file, false);
    platform().downloadToFile(platform().serviceAddress(Platform::Service::IpText), file);
    return true;
  } catch (const AutomationError&) {
    return false;
  }
}

// The page's line holding "<h1>Your IP Address:" gives the address between
// ';">' and the next "<"; a page without that line gives its last line, which
// for a plain-text answer is the address itself. The file is removed at the
// end, an empty one too, so that nothing is left behind.
Text Cl_QOR::SaveIP2Str(const Text& AppPth) {
  const SettingsScope inForce(settings());
  Text file;
  try {
    file = AppPth.empty() ? GetSysDir(SD_Temp) + u"\\" + kCheckIp : FixBarPth(AppPth) + kCheckIp;
    removeOldAnswer(*this, file, true);
  } catch (const AutomationError&) {
    return Text();
  }
  Text result;
  try {
    if (platform().downloadToFile(platform().serviceAddress(Platform::Service::IpPage), file) &&
        FilExist(file)) {
      InputFile in(platform(), file);
      Text line;
      bool found = false;
      while (!found && !in.eof()) {
        line = trim(in.line());
        found = line.find(kPageMark) != Text::npos;
      }
      if (found) {
        const size_t at = line.find(kAddressMark);
        result = at == Text::npos
                     ? Text()
                     : GetPipeStr(line.substr(at + kAddressMark.size()), 1, u"<", true);
      } else {
        result = line;
      }
    }
  } catch (const AutomationError&) {
    result.clear();
  }
  try {
    removeOldAnswer(*this, file, false);
  } catch (const AutomationError&) {
  }
  return addressOnly(result);
}

}  // namespace qor
