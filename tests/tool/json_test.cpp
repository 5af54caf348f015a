// The tool's JSON layer: variants to JSON Lines and back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qor/host.h"
#include "support/test_util.h"
#include "tools/qor/values.h"

namespace qor::tool {
namespace {

Variant read(const std::string& json) { return fromJson(parseJson(json)); }

struct ReadCase {
  const char* json;
  Variant expected;
};

TEST(ToolJson, ReadsEachShape) {
  const ReadCase cases[] = {
      {R"("ab")", Variant(u"ab")},
      {"5", Variant(int32_t{5})},
      {"-2147483648", Variant(int32_t{INT32_MIN})},
      {"5.0", Variant(int32_t{5})},
      {"1e2", Variant(int32_t{100})},
      {"2147483648", Variant(2147483648.0)},
      {"1.5", Variant(1.5)},
      {"-0.25", Variant(-0.25)},
      {"true", Variant(true)},
      {"false", Variant(false)},
      {"null", Variant::null()},
      {R"({"$":"empty"})", Variant()},
      {R"({"$":"missing"})", Variant::missing()},
      {R"({"$":"nothing"})", Variant(Variant::Object())},
      {R"({"$":"error","v":-2147352572})", Variant::missing()},
      {R"({"$":"i2","v":5})", Variant(int16_t{5})},
      {R"({"$":"i2","v":-32768})", Variant(int16_t{-32768})},
      {R"({"$":"i4","v":5})", Variant(int32_t{5})},
      {R"({"$":"r4","v":0.1})", Variant(0.1f)},
      {R"({"$":"r8","v":5})", Variant(5.0)},
      {R"({"$":"r8","v":-0})", Variant(-0.0)},
      {R"({"$":"r8","v":"-inf"})", Variant(-std::numeric_limits<double>::infinity())},
      {R"({"$":"date","v":39076.5})", Variant::date(39076.5)},
      {R"({"$":"date","v":"2006-12-25T12:00:00"})", Variant::date(39076.5)},
      {R"({"$":"date","v":"1899-12-30"})", Variant::date(0)},
      {R"( { "v" : 7 , "$" : "i4" } )", Variant(int32_t{7})},
      {R"("a\u0000b")", Variant(Text(u"a\0b", 3))},
      {R"("\uD800x")", Variant(Text(u"\xD800x"))},
      {R"("\ud83d\ude00")", Variant(u"\U0001F600")},
      {"\"\xF0\x9F\x98\x80\xC3\xA9\"", Variant(u"\U0001F600\u00E9")},
      {R"("\"\\\/\b\f\n\r\t")", Variant(u"\"\\/\b\f\n\r\t")},
      {R"({"$":"array","lb":1,"v":["a",2]})",
       Variant(SafeArray::vector(1, {Variant(u"a"), Variant(int32_t{2})}))},
      {R"({"$":"array","of":"text","lb":0,"v":["a","b"]})",
       Variant(SafeArray::vector(0, {Variant(u"a"), Variant(u"b")}, VarType::String))},
      {R"({"$":"array","v":[]})", Variant(SafeArray::vector(0, {}))},
      {R"({"$":"array","lb":[],"v":[]})", Variant(SafeArray())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(read(c.json), c.expected);
  }
}

TEST(ToolJson, NestedListsFillSeveralDimensionsFirstIndexFastest) {
  const Variant v = read(R"({"$":"array","lb":[1,0],"v":[["a","b","c"],["d","e","f"]]})");
  ASSERT_TRUE(v.isArray());
  const SafeArray& a = v.array();
  ASSERT_EQ(a.dims(), 2);
  EXPECT_EQ(a.lbound(1), 1);
  EXPECT_EQ(a.ubound(1), 2);
  EXPECT_EQ(a.lbound(2), 0);
  EXPECT_EQ(a.ubound(2), 2);
  const int32_t at[] = {2, 1};
  EXPECT_EQ(a.at(at).text(), u"e");
  EXPECT_EQ(a.data()[1].text(), u"d");  // (2,0) follows (1,0) in storage
}

struct WriteCase {
  Variant value;
  const char* json;
};

TEST(ToolJson, WritesEachKindInTheShapeThatReadsBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const WriteCase cases[] = {
      {Variant(u"ab"), R"("ab")"},
      {Variant(int32_t{-7}), "-7"},
      {Variant(0.1), "0.1"},
      {Variant(1.0 / 3), "0.3333333333333333"},
      {Variant(5.0), R"({"$":"r8","v":5})"},
      {Variant(-0.0), R"({"$":"r8","v":-0})"},
      {Variant(1e300), R"({"$":"r8","v":1e+300})"},
      {Variant(nan), R"({"$":"r8","v":"nan"})"},
      {Variant(int16_t{5}), R"({"$":"i2","v":5})"},
      {Variant(1.5f), R"({"$":"r4","v":1.5})"},
      {Variant(0.1f), R"({"$":"r4","v":0.1})"},
      {Variant::date(39076.5), R"({"$":"date","v":39076.5})"},
      {Variant(), R"({"$":"empty"})"},
      {Variant::missing(), R"({"$":"missing"})"},
      {Variant(ErrorValue{7}), R"({"$":"error","v":7})"},
      {Variant::null(), "null"},
      {Variant(true), "true"},
      {Variant(Variant::Object()), R"({"$":"nothing"})"},
      {Variant(Text(u"\0\x01\xD800\u00E9\U0001F600\"\\\n", 9)),
       "\"\\u0000\\u0001\\uD800\xC3\xA9\xF0\x9F\x98\x80\\\"\\\\\\n\""},
      {Variant(Text(u"\xDC00\xD800")), R"("\uDC00\uD800")"},
      {Variant(SafeArray::vector(1, {Variant(u"a"), Variant(2.5)})),
       R"({"$":"array","lb":1,"v":["a",2.5]})"},
      {Variant(SafeArray::vector(0, {Variant(u"a")}, VarType::String)),
       R"({"$":"array","of":"text","lb":0,"v":["a"]})"},
      {Variant(SafeArray()), R"({"$":"array","lb":[],"v":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonOf(c.value), c.json);
}

TEST(ToolJson, EveryKindRoundTrips) {
  SafeArray grid(VarType::Variant, {{-1, 2}, {3, 3}});
  for (size_t k = 0; k < grid.data().size(); ++k)
    grid.data()[k] = Variant(static_cast<double>(k) + 0.5);
  const Variant values[] = {
      Variant(),
      Variant::null(),
      Variant::missing(),
      Variant(true),
      Variant(int16_t{-32768}),
      Variant(int32_t{2147483647}),
      Variant(std::numeric_limits<float>::denorm_min()),
      Variant(3.4028235e38f),
      Variant(0.1),
      Variant(-0.0),
      Variant(5e-324),
      Variant(std::numeric_limits<double>::max()),
      Variant(4294967296.0),
      Variant(std::numeric_limits<double>::infinity()),
      Variant::date(-657434.0),
      Variant::date(2958465.99998843),
      Variant(Text(u"\0\xDFFF\U0010FFFF\u20AC\x7F", 6)),
      Variant(std::move(grid)),
      Variant(SafeArray::vector(
          0, {Variant(SafeArray::vector(5, {Variant(int16_t{1})})), Variant::null()})),
  };
  for (const auto& v : values) {
    const std::string j = jsonOf(v);
    SCOPED_TRACE(j);
    EXPECT_EQ(read(j), v);
    EXPECT_EQ(jsonOf(read(j)), j);
  }
}

TEST(ToolJson, ObjectCarriesItsProperties) {
  const std::string j =
      R"({"$":"object","props":{"List":{"$":"array","lb":0,"v":["a|1","b|2"]},"ListCount":2}})";
  const Variant v = read(j);
  ASSERT_TRUE(v.isObject());
  auto& bag = dynamic_cast<PropertyBag&>(*v.as<Variant::Object>());
  EXPECT_EQ(bag.get(u"listcount"), Variant(int32_t{2}));
  const Variant one(int32_t{1});
  EXPECT_EQ(bag.get(u"List", &one).text(), u"b|2");
  EXPECT_EQ(jsonOf(v), j);
}

TEST(ToolJson, RejectsWhatIsNotAValue) {
  const char* bad[] = {
      "",
      "[1,",
      "[1 2]",
      "01",
      "1.",
      "-",
      "+1",
      "1e999",
      "tru",
      "'a'",
      "\"a",
      "\"\\x\"",
      "\"\\u12G4\"",
      "\"\x01\"",
      "\"\xFF\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xE2\x82\"",
      "1 2",
      "[1]",
      R"({"a":1})",
      R"({"$":"bogus"})",
      R"({"$":"i2","v":40000})",
      R"({"$":"i2","v":1.5})",
      R"({"$":"i4"})",
      R"({"$":"i4","v":"5"})",
      R"({"$":"r8","v":5,"w":1})",
      R"({"$":"r4","v":1e39})",
      R"({"$":"date","v":"2006-02-29T00:00:00"})",
      R"({"$":"date","v":"2006-12-25 12:00:00"})",
      R"({"$":"date","v":"2006-12-25T24:00:00"})",
      R"({"$":"array","lb":0,"v":[[1]]})",
      R"({"$":"array","lb":[0,0],"v":[[1,2],[3]]})",
      R"({"$":"array","lb":[0,0],"v":[1,2]})",
      R"({"$":"array","of":"text","lb":0,"v":[1]})",
      R"({"$":"array","of":"long","lb":0,"v":[]})",
      R"({"$":"array","lb":0})",
      R"({"$":"array","lb":2147483647,"v":[1,2]})",
      R"({"$":"object","props":[1]})",
  };
  for (const char* b : bad) EXPECT_THROW(read(b), JsonError) << b;
  EXPECT_THROW(read(std::string(10000, '[')), JsonError);
}

}  // namespace
}  // namespace qor::tool
