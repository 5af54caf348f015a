// A test binary run without QOR_PREFIX (straight from ctest) keeps every test
// that reaches the prefix inside a temporary folder of its own, never in the
// user's prefix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/scratch.h"

namespace {

class TemporaryPrefix : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!std::getenv("QOR_PREFIX")) prefix_.emplace();
  }
  void TearDown() override { prefix_.reset(); }

 private:
  std::optional<qor::test::ScratchPrefix> prefix_;
};

[[maybe_unused]] ::testing::Environment* const kTemporaryPrefix =
    ::testing::AddGlobalTestEnvironment(new TemporaryPrefix);

}  // namespace
