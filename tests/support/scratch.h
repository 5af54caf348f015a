// A temporary prefix for tests that touch the emulated machine: drive C is a
// folder of the test's own, removed with all it holds at the end.
#pragma once

#include <filesystem>
#include <string>

#include "support/test_util.h"

namespace qor::test {

// A temporary folder holding the prefix (QOR_PREFIX) for the test's lifetime.
class ScratchPrefix {
 public:
  ScratchPrefix() : prefix_("QOR_PREFIX", (folder_.path() / "prefix").string()) {
    std::filesystem::create_directories(driveC());
  }
  ScratchPrefix(const ScratchPrefix&) = delete;
  ScratchPrefix& operator=(const ScratchPrefix&) = delete;

  // The scratch folder, and C:\ inside it.
  const std::filesystem::path& dir() const { return folder_.path(); }
  std::filesystem::path driveC() const { return dir() / "prefix" / "drive_c"; }

  // Writes bytes to a host path, creating its folders; reads a file.
  static void write(const std::filesystem::path& p, const std::string& bytes) { writeFile(p, bytes); }
  static std::string read(const std::filesystem::path& p) { return readFile(p); }

 private:
  ScratchFolder folder_;
  ScopedEnv prefix_;
};

}  // namespace qor::test
