// Small helpers shared by the tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "qor/automation.h"

namespace qor {

// How a failing comparison shows a variant: its kind and its exact value,
// so that Integer 8 and Long 8, or 0.1 and the double next to it, tell apart:
//   Empty, Null, Error 0x80020004 (missing), Boolean True, Integer 8,
//   Long 8, Single 1.5, Double 0.10000000000000001, Date 45292.5,
//   String "12,5\r\n", Object nothing, Object {Name: String "a"},
//   Array of Variant (1 to 2) {Integer 1, String "b"}
void PrintTo(const Variant& v, std::ostream* os);
void PrintTo(const SafeArray& a, std::ostream* os);

}  // namespace qor

namespace qor::test {

// The automation error number a call raises, 0 when it returns.
template <class F>
int32_t errorOf(F&& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

// The number and description of the automation error a call raises, as
// "5 Invalid procedure call or argument"; "" when it returns.
template <class F>
std::string errorTextOf(F&& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return std::to_string(e.number()) + " " + e.description();
  }
  return {};
}

// Runs each test under Italian regional settings, as the users have them.
class ItalianTest : public ::testing::Test {
 protected:
  void SetUp() override { setRegional(*regionalPreset("it-IT")); }
  void TearDown() override { resetRegional(); }
};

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
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Writes bytes to a host path, creating its folders; the bytes of a file
// ("" when there is none).
void writeFile(const std::filesystem::path& p, const std::string& bytes);
std::string readFile(const std::filesystem::path& p);

}  // namespace qor::test
