// Small helpers shared by the tests.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace qor::test
