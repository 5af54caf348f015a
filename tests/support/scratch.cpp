/*
 * Gives a test its own corner of the machine and puts things back on destruction. ScratchPrefix
 * joins the two scoped helpers: it makes a folder, then points QOR_PREFIX into it and creates
 * drive C there.
 */
#include "support/scratch.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qor::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "qor-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data()))
    throw fs::filesystem_error("cannot make a scratch folder", std::error_code(errno, std::generic_category()));
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // Folders a test made unreadable or unwritable get their permissions back
  // first (each before the walk enters it), or their contents could not go.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ignored;
    // Links are left out because setting permissions follows them and would change a folder
    // elsewhere.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ec);
}

EnvVar::EnvVar(const char* name, const char* value) : name_(name) {
  // Copied before setenv, which may invalidate the pointer. An empty old_ means the variable was
  // not set, as opposed to set to an empty text.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

EnvVar::~EnvVar() {
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// folder_ must be declared before prefix_, whose value is built from its path.
ScratchPrefix::ScratchPrefix() : prefix_("QOR_PREFIX", (folder_.path() / "prefix").string()) {
  fs::create_directories(driveC());
}

}  // namespace qor::test
