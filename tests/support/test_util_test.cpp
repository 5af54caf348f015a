// The shared test helpers: what a failing comparison prints, and the scratch
// folder and environment that tests leave as they found them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "qor/host.h"
#include "support/test_util.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each case pairs a value with the exact text a failed comparison prints, through the PrintTo
// overloads that googletest finds for Variant. The pairs that look alike are the point: 8 as
// Integer and as Long, and -0.0, which compares equal to 0.0 as a number but keeps its sign in
// print.
TEST(TestSupport, AFailingComparisonShowsKindAndExactValue) {
  auto bag = std::make_shared<PropertyBag>();
  bag->set(u"Text", Variant(u"a"));
  // The long text needs its s suffix: the length is then counted by the compiler, so the
  // characters after \0 stay in. The lone surrogate \xD800 has no UTF-8 form and prints as an
  // escape, while U+1F600 is a full pair and prints as its four bytes.
  const std::pair<Variant, const char*> cases[] = {
      {Variant(), "Empty"},
      {Variant::null(), "Null"},
      {Variant::missing(), "Error 0x80020004 (missing)"},
      {Variant(ErrorValue{5}), "Error 0x00000005"},
      {Variant(true), "Boolean True"},
      {Variant(int16_t{8}), "Integer 8"},
      {Variant(int32_t{8}), "Long 8"},
      {Variant(1.5f), "Single 1.5"},
      {Variant(0.1), "Double 0.10000000000000001"},
      {Variant(-0.0), "Double -0"},
      {Variant::date(45292.5), "Date 45292.5"},
      {Variant(u"Citt\u00e0 \"x\"\r\n\t\0\xD800\U0001F600"s),
       "String \"Citt\xC3\xA0 \\\"x\\\"\\r\\n\\t\\u0000\\uD800\xF0\x9F\x98\x80\""},
      {Variant(Variant::Object()), "Object nothing"},
      {Variant(Variant::Object(bag)), "Object {Text: String \"a\"}"},
      {Variant(SafeArray::vector(1, {Variant(int16_t{1}), Variant(u"b")})),
       "Array of Variant (1 to 2) {Integer 1, String \"b\"}"},
      {Variant(SafeArray(VarType::String, {{0, 1}, {1, 1}})), "Array of String (0 to 0, 1 to 1) {String \"\"}"},
      {Variant(SafeArray()), "Array of Variant () {}"},
  };
  for (const auto& [v, printed] : cases) EXPECT_EQ(::testing::PrintToString(v), printed);
}

TEST(TestSupport, ScratchFolderGoesWithAllItHolds) {
  // Declared outside the block so that the path can still be checked once the folder object is
  // gone.
  fs::path kept;
  {
    ScratchFolder scratch;
    kept = scratch.path();
    fs::create_directories(kept / "shut" / "inner");
    std::ofstream(scratch / "shut/inner/x.txt") << "x";
    // With no permissions on shut, an ordinary user cannot list or enter it, so a plain recursive
    // removal would stop there and leave the folder behind.
    fs::permissions(kept / "shut", fs::perms::none);
    EXPECT_TRUE(fs::is_directory(kept));
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(TestSupport, EnvVarPutsTheOldValueBack) {
  ::setenv("QOR_TEST_SCOPED", "old", 1);
  {
    ScopedEnv changed("QOR_TEST_SCOPED", "new");
    EXPECT_STREQ(std::getenv("QOR_TEST_SCOPED"), "new");
    // Two guards on one variable end in reverse order: removed puts back "new", then changed puts
    // back "old".
    ScopedEnv removed("QOR_TEST_SCOPED", nullptr);
    EXPECT_EQ(std::getenv("QOR_TEST_SCOPED"), nullptr);
  }
  EXPECT_STREQ(std::getenv("QOR_TEST_SCOPED"), "old");
  {
    ScopedEnv added("QOR_TEST_UNSET", "x");
  }
  // A variable that was not set must be removed again, not left as an empty text, which getenv
  // would return as "".
  EXPECT_EQ(std::getenv("QOR_TEST_UNSET"), nullptr);
  ::unsetenv("QOR_TEST_SCOPED");
}

}  // namespace
}  // namespace qor::test
