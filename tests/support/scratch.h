// Scratch places for tests that touch the disk and the environment: a folder
// of the test's own, an environment variable set for one test, and a prefix
// (so that drive C is a folder of the test's own), each put back or removed
// with all it holds at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qor::test {

// A folder of its own for a test, removed with everything in it at the end,
// even where the test took away its permissions.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A path inside the folder, as a text for the calls that take one.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullptr, removes) an environment variable for the life of
// the object; the value it had comes back after.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value);
  EnvVar(const char* name, const std::string& value) : EnvVar(name, value.c_str()) {}
  ~EnvVar();
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Writes bytes to a host path, creating its folders; the bytes of a file
// ("" when there is none).
void writeFile(const std::filesystem::path& p, const std::string& bytes);
std::string readFile(const std::filesystem::path& p);

// A scratch folder holding the prefix (QOR_PREFIX) for the test's lifetime,
// with its drive C made.
class ScratchPrefix {
 public:
  ScratchPrefix();

  // The scratch folder, and C:\ inside it.
  const std::filesystem::path& dir() const { return folder_.path(); }
  std::filesystem::path driveC() const { return dir() / "prefix" / "drive_c"; }

  static void write(const std::filesystem::path& p, const std::string& bytes) { writeFile(p, bytes); }
  static std::string read(const std::filesystem::path& p) { return readFile(p); }

 private:
  ScratchFolder folder_;
  EnvVar prefix_;
};

}  // namespace qor::test
