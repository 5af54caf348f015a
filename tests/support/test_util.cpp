/*
 * Prints qor values readably in test failures and supplies the scoped folder, environment and file
 * helpers. The two PrintTo functions call each other: an array prints its elements as Variants,
 * and a Variant holding an array goes back to the array printer. Text and floating-point values go
 * through helpers that keep unequal values looking different. The scoped helpers make their change
 * in the constructor and undo it in the destructor.
 */
#include "support/test_util.h"

#include <stdlib.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "qor/host.h"

namespace qor {

namespace {

// A text in double quotes, as UTF-8, with the characters that would not show
// (controls, lone surrogates) written as escapes.
void printText(TextView t, std::ostream& os) {
  os << '"';
  for (size_t i = 0; i < t.size(); ++i) {
    const char16_t c = t[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
                      t[i + 1] <= 0xDFFF;
    if (pair) {
      os << toUtf8(t.substr(i, 2));
      ++i;
    } else if (c == u'"' || c == u'\\') {
      os << '\\' << static_cast<char>(c);
    } else if (c == u'\r') {
      os << "\\r";
    } else if (c == u'\n') {
      os << "\\n";
    } else if (c == u'\t') {
      os << "\\t";
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF)) {
      // Six characters and the terminating null fit, since a char16_t never needs more than four
      // hex digits.
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04X", static_cast<unsigned>(c));
      os << b;
    } else {
      os << toUtf8(t.substr(i, 1));
    }
  }
  os << '"';
}

// Enough digits to tell every double (or single) from its neighbours.
void printNumber(double d, int digits, std::ostream& os) {
  char b[40];
  // Callers pass 17 digits for a double and 9 for a single, so 0.1 shows as 0.10000000000000001 or
  // 0.100000001.
  std::snprintf(b, sizeof b, "%.*g", digits, d);
  os << b;
}

const char* elementName(VarType t) { return t == VarType::String ? "String" : "Variant"; }

}  // namespace

void PrintTo(const SafeArray& a, std::ostream* os) {
  *os << "Array of " << elementName(a.elementType()) << " (";
  // Dimensions are numbered from 1, unlike the elements below.
  for (int32_t d = 1; d <= a.dims(); ++d) {
    if (d > 1) *os << ", ";
    *os << a.lbound(d) << " to " << a.ubound(d);
  }
  *os << ") {";
  // Elements come in storage order as one flat run, whatever the number of dimensions; the bounds
  // printed above are what tells the shapes apart.
  for (size_t i = 0; i < a.data().size(); ++i) {
    if (i) *os << ", ";
    PrintTo(a.data()[i], os);
  }
  *os << '}';
}

void PrintTo(const Variant& v, std::ostream* os) {
  switch (v.type()) {
    case VarType::Empty: *os << "Empty"; return;
    case VarType::Null: *os << "Null"; return;
    case VarType::Error: {
      char b[16];
      // The cast to unsigned makes a negative code print as its bit pattern: -1 gives 0xFFFFFFFF.
      std::snprintf(b, sizeof b, "0x%08" PRIX32, static_cast<uint32_t>(v.as<ErrorValue>().scode));
      *os << "Error " << b << (v.isMissing() ? " (missing)" : "");
      return;
    }
    case VarType::Boolean: *os << "Boolean " << (v.as<bool>() ? "True" : "False"); return;
    case VarType::Integer: *os << "Integer " << v.as<int16_t>(); return;
    case VarType::Long: *os << "Long " << v.as<int32_t>(); return;
    case VarType::Single: *os << "Single "; printNumber(v.as<float>(), 9, *os); return;
    case VarType::Double: *os << "Double "; printNumber(v.as<double>(), 17, *os); return;
    case VarType::Date: *os << "Date "; printNumber(v.as<DateValue>().serial, 17, *os); return;
    case VarType::String: *os << "String "; printText(v.text(), *os); return;
    case VarType::Object: {
      const Variant::Object& o = v.as<Variant::Object>();
      // The null test comes first, then a property bag is shown by its contents. Other objects
      // have only their address to tell them apart.
      if (!o) {
        *os << "Object nothing";
      } else if (const auto* bag = dynamic_cast<const PropertyBag*>(o.get())) {
        *os << "Object {";
        bool first = true;
        for (const auto& [name, value] : bag->properties()) {
          *os << (first ? "" : ", ") << toUtf8(name) << ": ";
          PrintTo(value, os);
          first = false;
        }
        *os << '}';
      } else {
        *os << "Object of the host at " << static_cast<const void*>(o.get());
      }
      return;
    }
    // Every type without a case above is taken to be an array, so a new scalar type needs its own
    // case.
    default: PrintTo(v.array(), os); return;
  }
}

namespace test {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qor-test-XXXXXX").string();
  // errno is read straight after the failed call, before anything else can overwrite it.
  if (!::mkdtemp(pattern.data())) throw std::filesystem::filesystem_error(
      "cannot make a scratch folder", std::error_code(errno, std::generic_category()));
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // Folders a test made unreadable or unwritable get their permissions back
  // first, or their contents could not go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  // The walk enters a folder only on the next increment, so permissions set in the loop body take
  // effect before its contents are read. An error ends the walk, but removal is still tried.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  // A variable that did not exist before is removed again, not left behind empty.
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are flushed before the
  // function returns. An existing file is replaced.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace test

}  // namespace qor
