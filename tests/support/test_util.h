// Small helpers shared by the tests.
#pragma once

#include <gtest/gtest.h>

#include "qor/automation.h"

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

// Runs each test under Italian regional settings, as the users have them.
class ItalianTest : public ::testing::Test {
 protected:
  void SetUp() override { setRegional(*regionalPreset("it-IT")); }
  void TearDown() override { resetRegional(); }
};

}  // namespace qor::test
