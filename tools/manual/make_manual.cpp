// Writes the manual page qor(1) and the bash completion of qor from the
// tool's own tables and the member table, so that both say what the tool
// that was built does:
//   make_manual MANPAGE COMPLETION
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "qor/dispatch.h"
#include "qor/text.h"
#include "qor/version.h"
#include "tools/qor/collection.h"
#include "tools/qor/options.h"

namespace {

using namespace qor;
using namespace qor::tool;

// Text as roff shows it literally: backslashes, dashes and quotes that would
// otherwise be typeset, and a control character at the start of a line.
std::string roff(std::string_view s) {
  // What comes out is finished roff and must not go through here again: a second pass would turn
  // the backslash of each escape into \e and print the escape itself. Markup is therefore added
  // outside this call.
  std::string out;
  // Starts true because callers often put the result right after a newline, where a leading dot
  // would be taken for a request and its line lost from the page.
  bool lineStart = true;
  for (char c : s) {
    // The zero-width \& only shields the character, which the switch still writes: ".reg" at a
    // line start becomes "\&.reg", while the dot in "a.reg" stays bare.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    switch (c) {
      case '\\': out += "\\e"; break;
      case '-': out += "\\-"; break;
      case '\'': out += "\\(aq"; break;
      case '`': out += "\\(ga"; break;
      default: out += c;
    }
  }
  return out;
}

// Ends with a switch to roman, not to the font before it, so a bold piece cannot sit inside an
// italic one and have the italics resume.
std::string bold(std::string_view s) { return "\\fB" + roff(s) + "\\fR"; }

// A tagged paragraph: the tag on a line of its own, the text indented under it.
void item(std::string& out, const std::string& tag, std::string_view text) {
  // The two texts are treated differently: the tag must already be roff, usually from bold(), and
  // is copied as it is, while the text is plain and is escaped here. The tag must hold no newline,
  // since .TP takes just the next line as the tag.
  out += ".TP\n" + tag + "\n" + roff(text) + "\n";
}

std::string manual() {
  std::string m;
  // Has to stay the first line of the page, where man and its preprocessors look for the encoding;
  // the table texts may hold UTF-8.
  m += "'\\\" -*- coding: UTF-8 -*-\n";
  m += ".\\\" Made by the build from the qor tool's tables and member table.\n";
  // QOR_VERSION is joined by the preprocessor's literal concatenation, so it must be a string
  // literal macro, and it goes in without passing through roff().
  m += ".TH QOR 1 \"\" \"qor " QOR_VERSION "\" \"User Commands\"\n";
  // Signatures and tags are read as they stand: no hyphens added, no
  // stretched blanks.
  m += ".nh\n.ad l\n";
  // From here to the description the lines are roff written by hand and bypass roff(), so their
  // dashes are escaped in place.
  m += ".SH NAME\nqor \\- call the utility members of Cl_QOR by name, one call or JSON Lines batches\n";
  m += ".SH SYNOPSIS\n";
  // .B sets its whole line in bold, which is why the rest of each form starts on a new line; .br
  // then keeps the next form from being run on to it.
  m += ".B qor\n[\\fIOPTION\\fR...] \\fINAME\\fR [\\fIARG\\fR...]\n.br\n";
  m += ".B qor\n[\\fIOPTION\\fR...] \\fB\\-\\-batch\\fR [\\fIFILE\\fR...]\n.br\n";
  m += ".B qor \\-\\-list\n[\\fB\\-\\-by\\-name\\fR]\n.br\n";
  m += ".B qor \\-\\-help\n[\\fITOPIC\\fR]\n.br\n";
  m += ".B qor help\n[\\fITOPIC\\fR]\n.br\n";
  m += ".B qor \\-\\-version\n.br\n";
  m += ".B qor\n[\\fIOPTION\\fR...] \\fBreg\\fR \\fICOMMAND\\fR ...\n";
  m += ".SH DESCRIPTION\n";
  m += roff(
      "qor calls the members of the utility object Cl_QOR by name: the fixed-width layout of "
      "texts and numbers, the Italian reading and printing of numbers and dates, rounding and "
      "VAT, amounts in words, character cleaning and line splitting, with the results, "
      "by-reference write-backs and error numbers of the Windows automation library the "
      "programs using them were written against.");
  // The text before ends without a newline, and a request counts only at the start of a line, so
  // the break comes first here and at the later headings.
  m += "\n.PP\n";
  m += roff(
      "With a member's name it makes one call, each argument a text, and prints the result's "
      "text form (arrays, objects and error values as the batch writes them). Everything after "
      "the name is an argument, a negative number too. With --batch it answers one call a "
      "line. Options follow the usual conventions: --opt=VALUE as well as --opt VALUE, -- ends "
      "the options, and they end at the first word that is not one.");
  m += "\n.SH OPTIONS\n";
  for (const ToolOption& o : toolOptions()) item(m, bold(o.synopsis), o.help);
  // Not a row of the options table, so it is added by hand; completion() adds it to its word list
  // in the same way.
  item(m, bold("--"), "ends the options");
  m += ".SS Regional settings\n" + roff(kRegionalDefault) + "\n";
  m += ".SH BATCH\n";
  // The two limits at the end are typed into the text, 256 MiB and 32 Mi values, and do not follow
  // the reader's constants: a change there needs one here.
  m += roff(
      "qor --batch reads JSON Lines, one call a line [\"Name\", arg, ...], from the files in "
      "order (- or none: standard input); each file is a whole, a byte order mark may begin "
      "it and its last line ends with it. Each call is answered with one line, in order: "
      "{\"result\": v, \"byref\": [the arguments after the call]} or {\"error\": {\"number\": "
      "n, \"description\": \"...\"}, \"byref\": [...]}, plus \"ui\": [...] when the call showed "
      "a message box, beeped or started a program. Blank lines are skipped. A line that could "
      "not be read as a call carries \"unreadable\": true in its error and \"byref\": []. "
      "A line holds at most 268435456 bytes and 33554432 values.");
  m += "\n.PP\n";
  m += roff(
      "A JSON string is a text, a number a Long when it is whole and within 32 bits and a "
      "Double otherwise, true and false Booleans, null Null. Every other kind is an object "
      "tagged by \"$\":");
  m += "\n";
  for (const BatchTagDoc& t : batchTags()) item(m, bold(t.tag), t.what);
  m += ".SH REGISTRY COMMANDS\n";
  m += roff(
      "The members keep their settings in the prefix's registry; qor reg moves them from and "
      "to .reg files and shows them. KEY is a full path: HKEY_LOCAL_MACHINE\\SOFTWARE\\... "
      "(or HKLM, HKCU, HKCR, HKU, HKCC).");
  m += "\n";
  // Name and arguments are escaped separately because only the name is bold; the font codes
  // between them must reach the page unescaped.
  for (const RegCommandDoc& c : regCommands())
    item(m, bold(std::string("qor reg ") + c.name) + " " + roff(c.args), c.help);
  m += ".SH MEMBERS\n";
  m += roff("Every member in the published interface order, then those of the batch's collection.");
  m += "\n";
  for (const dispatch::Member& member : dispatch::members())
    item(m, bold(toUtf8(dispatch::signature(member))), member.doc);
  for (const CollectionMember& c : collectionMembers()) item(m, bold(toUtf8(c.signature)), c.doc);
  m += ".SH ENVIRONMENT\n";
  // The sentence is put together here, full stops included, so the table's phrases must not end in
  // one of their own. The exit statuses below work the same way.
  for (const EnvironmentDoc& e : environmentVariables())
    item(m, bold(e.name), std::string(e.what) + ". Default: " + e.unset + ".");
  m += ".SH EXIT STATUS\n";
  for (const ExitStatusDoc& s : exitStatuses())
    item(m, bold(std::to_string(s.status)),
         std::string("One call and the other modes: ") + s.one + ". Batch: " + s.batch + ".");
  m += ".PP\n" + roff("qor reg: 0 done; 1 a file that cannot be read or written, a key or value that is "
            "missing, or a .reg file with an error (nothing of it applied); 2 a usage error.");
  m += "\n.SH EXAMPLES\n";
  // Without filling, each example keeps its own line; .fi turns filling back on for the sections
  // after.
  m += ".nf\n";
  // The escaping matters for copying: the \n inside the printf example prints as backslash and n,
  // and the quotes stay straight. The closing newline puts .fi at a line start.
  m += roff("qor MettiInCentro ab 5\n"
            "qor --regional=it-IT FmtNum 1234,5 10 2 -1\n"
            "printf '[\"MettiADes\", 12.5, 6]\\n' | qor --batch --regional it-IT\n"
            "qor --batch --progress calls.jsonl more.jsonl > answers.jsonl\n"
            "qor --list --by-name\n"
            "qor help FmtNum\n"
            "qor reg import fatture.reg\n"
            "qor reg query 'HKCU\\Control Panel\\International'\n");
  m += ".fi\n";
  m += ".SH FILES\n";
  item(m, bold("<prefix>/registry.db"), "the registry (SQLite, shared safely by any number of processes)");
  item(m, bold("<prefix>/drive_c"), "drive C:, with the INI files of Windows in drive_c/windows");
  m += ".SH SEE ALSO\n" + roff("README.md, LICENSE and CHANGELOG.md in share/doc/qor under the prefix qor is installed in.") + "\n";
  return m;
}

// The words of a table, joined by blanks.
template <class Table, class Word>
std::string words(const Table& table, Word word) {
  std::string out;
  for (const auto& row : table) {
    const std::string w = word(row);
    // Lets a caller leave a row out by giving an empty word, without a double blank in the list:
    // "a", "", "b" gives "a b".
    if (w.empty()) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// One row can give two words: name "help" with short name 'h' becomes "--help -h". Rows without a
// short name give the long form alone.
std::string optionWords(std::span<const ToolOption> options) {
  return words(options, [](const ToolOption& o) {
    std::string w = std::string("--") + o.name;
    if (o.shortName) w += std::string(" -") + o.shortName;
    return w;
  });
}

std::string completion() {
  const std::string options = optionWords(toolOptions()) + " --";
  // The options that take a value. The script steps over the word after one of these, so that a
  // value is not mistaken for the member name.
  const std::string valued = words(toolOptions(), [](const ToolOption& o) {
    return o.value ? std::string("--") + o.name : std::string();
  });
  const std::string regCommandNames = words(regCommands(), [](const RegCommandDoc& c) { return std::string(c.name); });
  const std::string regOptionWords = optionWords(regOptions());
  // The delimiter sh is needed because the script itself contains a parenthesis followed by a
  // quote, which would end a plain raw string. The word lists are spliced between the shell's
  // double quotes unescaped, so table names must hold no quote, dollar sign, backquote or
  // backslash.
  return R"sh(# bash completion for qor                                  -*- shell-script -*-
# Made by the build from the tool's tables; member names come from qor --list.

_qor_members() {
  local qor=$1
  [[ $qor == "~/"* ]] && qor=$HOME/${qor#"~/"}
  "$qor" --list 2>/dev/null | sed -e 's/[( ].*//'
}

_qor() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local options=")sh" + options + R"sh(" valued=")sh" + valued + R"sh("
  local reg_commands=")sh" + regCommandNames + R"sh(" reg_options=")sh" + regOptionWords + R"sh("
  COMPREPLY=()
  # --opt=VALUE reaches here as three words: --opt, = and VALUE.
  if [[ $prev == = && COMP_CWORD -gt 1 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    cur=
  fi
  case $prev in
    --regional) COMPREPLY=($(compgen -W "it-IT en-US" -- "$cur")); return ;;
    --today | --jobs) return ;;
  esac
  # The mode an option gives, and the first word that is not an option.
  local i word mode= first= at=0 ended=
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $ended && $word == -* ]]; then
      case $word in
        --) ended=1 ;;
        --batch | --list | --version | --help | -h) mode=$word ;;
      esac
      if [[ ${COMP_WORDS[i + 1]} == = ]]; then
        ((i += 2))
      elif [[ " $valued " == *" $word "* ]]; then
        ((i++))
      fi
      continue
    fi
    first=$word at=$i
    break
  done
  if [[ -z $first ]]; then
    if [[ $cur == -* && -z $ended ]]; then
      COMPREPLY=($(compgen -W "$options" -- "$cur"))
      return
    fi
    case $mode in
      --batch) COMPREPLY=($(compgen -f -- "$cur")) ;;
      --help | -h) COMPREPLY=($(compgen -W "reg batch $(_qor_members "${COMP_WORDS[0]}")" -- "$cur")) ;;
      --list | --version) ;;
      *) COMPREPLY=($(compgen -W "reg help $(_qor_members "${COMP_WORDS[0]}")" -- "$cur")) ;;
    esac
    return
  fi
  case $first in
    help)
      ((COMP_CWORD == at + 1)) &&
        COMPREPLY=($(compgen -W "reg batch $(_qor_members "${COMP_WORDS[0]}")" -- "$cur"))
      ;;
    reg)
      local command=
      for ((i = at + 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} != -* ]] && { command=${COMP_WORDS[i]}; break; }
      done
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$reg_options" -- "$cur"))
      elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$reg_commands" -- "$cur"))
      elif [[ $command == import || $command == export ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
      fi
      ;;
  esac
}

complete -F _qor qor
)sh";
}

// Replaces whatever the file held. A failed open needs no test of its own: the stream stays
// failed, the output does nothing, and the check at the end reports it.
bool write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushed before the test because a full disk may show only when the buffered bytes are really
  // written.
  out.flush();
  if (out) return true;
  std::fprintf(stderr, "make_manual: cannot write %s\n", path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name counts as one, so exactly two paths are required.
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_manual MANPAGE COMPLETION\n");
    return 2;
  }
  // The manual goes first, and if it fails the completion file is not touched. If only the second
  // fails, the new manual stays in place and the status is still 1, which stops a build that
  // checks it.
  return write(argv[1], manual()) && write(argv[2], completion()) ? 0 : 1;
}
