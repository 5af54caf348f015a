// Starting programs for the user: the program the system associates with a
// file type, a web site in that program, a folder in the file explorer. The
// start goes through the platform, which splits the command line as Windows
// does and starts the program directly, never through a shell.
#include "platform/process.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr int32_t kNormalFocus = 1;  // shown normally, with the focus
constexpr char16_t kSection = u'\u00A7';

const Text kFileExts = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
const Text kApplications = u"Applications\\";

// A registry command line as a program path: a command that begins with a
// double quote and "%" has its first %name% expanded from the environment,
// and a quoted program is taken from between its first two quotes.
Text cleanCommand(Cl_QOR& o, Text c) {
  if (c.size() >= 2 && c[0] == u'"' && c[1] == u'%') {
    const Text name = o.GetPipeStr(c, 2, u"%", true);
    c = o.SostWord(c, name, o.platform().environmentVariable(name), 1, 1).text();
    c = o.SostWord(c, u"%", u"", 1, 2).text();
    c = o.GetPipeStr(c, 2, u"\"", true);
  }
  if (!c.empty() && c[0] == u'"') c = o.GetPipeStr(c, 2, u"\"", true);
  return c;
}

// The program with every double quote removed and blanks trimmed.
Text unquoted(Cl_QOR& o, const Text& c) { return trim(o.SostChar(c, u"\"", Text())); }

Text registryText(Cl_QOR& o, int32_t root, const Text& key, const Text& value) {
  return textForm(o.GetRegistryValue(root, key, value));
}

}  // namespace

// The recently used programs first: the first one named whose program file
// exists wins, and the first one that does not exist ends the walk. Then the
// program the user chose, then the file type's own command, neither tested.
// A program path the search cannot take (a drive that is not mapped) counts
// as missing.
Text Cl_QOR::Ext2Pgm(const Text& T_Ext) {
  const SettingsScope inForce(settings());
  Text ext = GetPipeStr(T_Ext, 2, u".");
  if (ext.empty()) ext = T_Ext;
  const Text x = u"." + ext;
  const Text chosenKey = kFileExts + x;
  const Text listKey = chosenKey + u"\\OpenWithList";

  Text chosen = registryText(*this, kHKeyCurrentUser, chosenKey, u"Application");
  const Text list = registryText(*this, kHKeyCurrentUser, listKey, u"MRUList");
  for (char16_t letter : list) {
    const Text program = registryText(*this, kHKeyCurrentUser, listKey, Text(1, letter));
    if (program.empty()) continue;
    const Text shell = kApplications + program + u"\\shell\\";
    Text command = registryText(*this, kHKeyClassesRoot, shell + u"Open\\command", Text());
    if (command.empty()) command = registryText(*this, kHKeyClassesRoot, shell + u"Read\\command", Text());
    const Text path = unquoted(*this, cleanCommand(*this, command));
    if (path.empty()) continue;
    bool exists = false;
    try {
      exists = FilExist(path, true);
    } catch (const AutomationError&) {
    }
    if (exists) return path;
    break;
  }

  if (!chosen.empty()) {
    chosen = registryText(*this, kHKeyClassesRoot, kApplications + chosen + u"\\shell\\open\\command",
                          Text());
  }
  if (chosen.empty()) {
    const Text type = registryText(*this, kHKeyClassesRoot, x, Text());
    chosen = registryText(*this, kHKeyClassesRoot, type + u"\\shell\\open\\command", Text());
  }
  chosen = cleanCommand(*this, std::move(chosen));
  const size_t percent = chosen.rfind(u'%');
  if (percent != Text::npos) chosen.resize(percent);
  return unquoted(*this, chosen);
}

// The address goes to the browser as exactly one argument: quotes and
// backslashes in it are written so that the browser reads it back unchanged,
// never as further arguments. An ordinary address gives the command line
// double quote, browser, double quote, blank, and the address in quotes.
void Cl_QOR::ApriSito(const Text& www) {
  const SettingsScope inForce(settings());
  const Text w = trim(www);
  if (w.empty()) {
    platform().beep();
    return;
  }
  Text message;
  Text address = w;
  if (w[0] == kSection) {
    const Text section(1, kSection);
    message = GetPipeStr(w, 2, section, true);
    address = GetPipeStr(w, 3, section, true);
  }
  // An address beginning with "-" would reach the browser as an option of
  // its own: refused before anything is asked or started.
  if (!address.empty() && address[0] == u'-') raise(kInvalidCall);
  const Text browser = Ext2Pgm(u"htm");
  if (message != u"*") {
    const Text question =
        message.empty() ? u"Confermi collegamento Internet con\r\n\r\n" + address : message;
    if (platform().messageBox(question, u"ApriSito", MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes) {
      return;
    }
  }
  platform().startProgram(u"\"" + browser + u"\" " + quoteArgument(address), kNormalFocus);
}

// Two blanks stand before Pth either way, and Pth is not quoted: the
// explorer takes the rest of its command line as the folder.
void Cl_QOR::EsploraCartella(const Text& Pth, bool Radice) {
  const SettingsScope inForce(settings());
  Text command = u"EXPLORER ";
  if (Radice) command += u"/e, /root, ";
  command += u' ';
  command += Pth;
  platform().startProgram(command, kNormalFocus);
}

}  // namespace qor
