#include "support/scratch.h"

#include <stdlib.h>

#include <cstdlib>

namespace qor::test {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qor-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchPrefixTest::SetUp() {
  if (const char* old = std::getenv("QOR_PREFIX")) old_ = old;
  ::setenv("QOR_PREFIX", prefix().c_str(), 1);
}

void ScratchPrefixTest::TearDown() {
  if (old_) {
    ::setenv("QOR_PREFIX", old_->c_str(), 1);
  } else {
    ::unsetenv("QOR_PREFIX");
  }
}

namespace {

// A test binary run without QOR_PREFIX (straight from ctest) keeps every
// test that reaches the prefix inside a temporary folder of its own.
class TemporaryPrefix : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("QOR_PREFIX")) return;
    folder_.emplace();
    ::setenv("QOR_PREFIX", (folder_->path() / "prefix").c_str(), 1);
  }
  void TearDown() override {
    if (folder_) ::unsetenv("QOR_PREFIX");
    folder_.reset();
  }

 private:
  std::optional<ScratchFolder> folder_;
};

[[maybe_unused]] ::testing::Environment* const kTemporaryPrefix =
    ::testing::AddGlobalTestEnvironment(new TemporaryPrefix);

}  // namespace

}  // namespace qor::test
