// Scratch places for tests that touch the disk and the environment: an
// environment variable set for one test, and a temporary prefix (so that
// drive C is a folder of the test's own) removed with all it holds at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace qor::test {

// Sets an environment variable (nullptr unsets it) and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  EnvVar(const char* name, const std::string& value) : EnvVar(name, value.c_str()) {}
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A temporary folder holding the prefix (QOR_PREFIX) for the test's lifetime.
class ScratchPrefix {
 public:
  ScratchPrefix() : dir_(makeDir()), prefix_("QOR_PREFIX", (dir_ / "prefix").string()) {
    std::filesystem::create_directories(driveC());
  }
  ScratchPrefix(const ScratchPrefix&) = delete;
  ScratchPrefix& operator=(const ScratchPrefix&) = delete;
  ~ScratchPrefix() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The scratch folder, and C:\ inside it.
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path driveC() const { return dir_ / "prefix" / "drive_c"; }

  // Writes bytes to a host path, creating its folders.
  static void write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  static std::filesystem::path makeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qor-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "no scratch folder";
    return pattern;
  }

  std::filesystem::path dir_;
  EnvVar prefix_;
};

}  // namespace qor::test
