// The tool's JSON layer: variants to JSON Lines and back.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qor/host.h"
#include "support/test_util.h"
#include "tools/qor/values.h"

namespace qor::tool {
namespace {

// Reading takes two steps: parseJson checks the syntax, and fromJson gives the parsed document its
// meaning as a variant. Either may refuse: "[1," is not JSON, while "[1]" parses but stands for no
// value. Tests that go through this helper see both kinds of refusal as JsonError.
Variant read(const std::string& json) { return fromJson(parseJson(json)); }

struct ReadCase {
  const char* json;
  Variant expected;
};

// A bare number becomes an int32_t when it is whole and in range, else a double: 1e2 gives the
// Long 100, while 2147483648, one past INT32_MAX, gives a double. A "$" tag fixes the type
// instead. Other rules kept here: members may come in either order, the first of two "v" members
// wins, and an array without "lb" starts at 0, whereas an empty list for "lb" means an array with
// no dimensions.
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
      {R"({"$":"array","of":"text","lb":[],"v":[]})", Variant(SafeArray(VarType::String, {}))},
      {R"({"\u0024":"i2","v":5})", Variant(int16_t{5})},
      {R"({"$":"i2","v":5,"v":6})", Variant(int16_t{5})},
      {R"({"$":"r8","v":"\u006ean"})", Variant(std::numeric_limits<double>::quiet_NaN())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // One case expects NaN, so this comparison relies on Variant's == holding for two NaNs, unlike
    // == on plain doubles.
    EXPECT_EQ(read(c.json), c.expected);
  }
}

// The outer list runs along the first dimension and the inner lists along the second: two lists
// from lower bound 1 give 1 to 2, three items from 0 give 0 to 2. Storage runs the other way from
// the text, with the first index changing fastest, so the items lie as a, d, b, e, c, f.
TEST(ToolJson, NestedListsFillSeveralDimensionsFirstIndexFastest) {
  const Variant v = read(R"({"$":"array","lb":[1,0],"v":[["a","b","c"],["d","e","f"]]})");
  ASSERT_TRUE(v.isArray());
  const SafeArray& a = v.array();
  ASSERT_EQ(a.dims(), 2);
  EXPECT_EQ(a.lbound(1), 1);
  EXPECT_EQ(a.ubound(1), 2);
  EXPECT_EQ(a.lbound(2), 0);
  EXPECT_EQ(a.ubound(2), 2);
  // One index for each dimension, counted from that dimension's lower bound: 2 is the second list
  // and 1 its second item, "e". In storage that is place (2-1) + (1-0)*2 = 3.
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
      {Variant(SafeArray(VarType::String, {})), R"({"$":"array","of":"text","lb":[],"v":[]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonOf(c.value), c.json);
}

TEST(ToolJson, EveryKindRoundTrips) {
  SafeArray grid(VarType::Variant, {{-1, 2}, {3, 3}});
  // The added half keeps the items from being whole numbers: 0.5, 1.5 and so on are written bare
  // and come back as doubles.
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
  // The value must survive a trip through text, and the text a second trip. The second check also
  // catches a difference that == may let pass, such as the sign of a zero, which shows in the text
  // as -0.
  for (const auto& v : values) {
    const std::string j = jsonOf(v);
    SCOPED_TRACE(j);
    EXPECT_EQ(read(j), v);
    EXPECT_EQ(jsonOf(read(j)), j);
  }
}

// An object is read into a PropertyBag, whose properties are found whatever the case of their
// names: "listcount" finds ListCount. Written again, the properties keep their order and spelling,
// so the text comes back byte for byte.
TEST(ToolJson, ObjectCarriesItsProperties) {
  const std::string j =
      R"({"$":"object","props":{"List":{"$":"array","lb":0,"v":["a|1","b|2"]},"ListCount":2}})";
  const Variant v = read(j);
  ASSERT_TRUE(v.isObject());
  // The cast is to a reference, so an object of another class throws std::bad_cast and fails the
  // test, where a pointer cast would give null.
  auto& bag = dynamic_cast<PropertyBag&>(*v.as<Variant::Object>());
  EXPECT_EQ(bag.get(u"listcount"), Variant(int32_t{2}));
  // The index is passed by address and so needs a named variable. The list starts at 0, which
  // makes index 1 its second item, "b|2".
  const Variant one(int32_t{1});
  EXPECT_EQ(bag.get(u"List", &one).text(), u"b|2");
  EXPECT_EQ(jsonOf(v), j);
}

// The first entries are not JSON at all; the later ones are well-formed but stand for no value.
// Among those, 40000 does not fit an i2, 2006 had no 29 February, and two items from lower bound
// 2147483647 would end at 2147483648, beyond 32 bits. Callers can catch both sorts as one type.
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
  // The limit on nesting is met within the first few hundred brackets, long before the end of the
  // text is found to be missing.
  EXPECT_THROW(read(std::string(10000, '[')), JsonError);
}

// The text is a std::string because one case holds a zero byte in its middle, where a plain C
// string would end.
struct Refusal {
  std::string json;
  const char* message;
};

// Each refusal of the reader names the column (1-based, in bytes) where the
// text stops being JSON.
TEST(ToolJson, RefusalsNameTheColumn) {
  // The digit is byte 258 and sits inside the 257th list, so it is what the refusal points at. The
  // same 257 lists without it are accepted at the end of this test.
  const std::string deep = std::string(257, '[') + "1" + std::string(257, ']');
  const Refusal cases[] = {
      {"", "Invalid JSON at column 1: expected a value, found the end of the line"},
      {"  x", "Invalid JSON at column 3: expected a value"},
      {"[1,", "Invalid JSON at column 4: expected a value, found the end of the line"},
      {"[1,]", "Invalid JSON at column 4: expected a value"},
      {"[1 2]", "Invalid JSON at column 4: expected ',' or ']'"},
      {R"({"a":1 "b":2})", "Invalid JSON at column 8: expected ',' or '}'"},
      {R"({"a":1,})", "Invalid JSON at column 8: expected a member name in double quotes"},
      {R"({"a" 1})", "Invalid JSON at column 6: expected ':'"},
      {"01", "Invalid JSON at column 2: unexpected text after the value"},
      {"truex", "Invalid JSON at column 5: unexpected text after the value"},
      {"tru", "Invalid JSON at column 1: expected a value"},
      {"-x", "Invalid JSON at column 2: expected a digit"},
      {"1.e5", "Invalid JSON at column 3: expected a digit after '.'"},
      {"1e+", "Invalid JSON at column 4: expected a digit in the exponent"},
      {"\"ab", "Invalid JSON at column 4: unterminated string"},
      {"\"ab\\", "Invalid JSON at column 5: unterminated string"},
      {"\"a\tb\"",
       "Invalid JSON at column 3: control character in a string (write it as an escape)"},
      {std::string("\"a\0b\"", 5),
       "Invalid JSON at column 3: control character in a string (write it as an escape)"},
      {"\"a\\x\"", "Invalid JSON at column 4: unknown escape"},
      {"\"\\u12\"", "Invalid JSON at column 4: expected four hexadecimal digits after \\u"},
      {"\"\\u12G4\"", "Invalid JSON at column 4: expected four hexadecimal digits after \\u"},
      {"\"\\u12", "Invalid JSON at column 4: expected four hexadecimal digits after \\u"},
      {"\"ab\xE2\x82\"", "Invalid JSON at column 4: invalid UTF-8"},
      {"\"\xC0\xAF\"", "Invalid JSON at column 2: invalid UTF-8"},
      {"\"\xED\xA0\x80\"", "Invalid JSON at column 2: invalid UTF-8"},
      {"\"\xF4\x90\x80\x80\"", "Invalid JSON at column 2: invalid UTF-8"},
      {"\"\xC3\xA9\xFF\"", "Invalid JSON at column 4: invalid UTF-8"},
      // Past the first runs of plain characters, and to the end of a long line.
      {"\"" + std::string(20, 'a') + "\tb\"",
       "Invalid JSON at column 22: control character in a string (write it as an escape)"},
      {"\"" + std::string(33, 'a') + "\xFF\"", "Invalid JSON at column 35: invalid UTF-8"},
      {"\"" + std::string(40, 'a'), "Invalid JSON at column 42: unterminated string"},
      {"[12345678901, -9]x", "Invalid JSON at column 18: unexpected text after the value"},
      // A call's flat list and what ends it early.
      {R"(["a",tru])", "Invalid JSON at column 6: expected a value"},
      {R"(["a" "b"])", "Invalid JSON at column 6: expected ',' or ']'"},
      {R"(["a",1]])", "Invalid JSON at column 8: unexpected text after the value"},
      {"[\"a\",\"b\x01\"]",
       "Invalid JSON at column 8: control character in a string (write it as an escape)"},
      {R"(["a",-])", "Invalid JSON at column 7: expected a digit"},
      {R"(["a",1,{"b":]])", "Invalid JSON at column 13: expected a value"},
      // 257 lists deep are read; a value inside the 257th is one too deep.
      {deep, "Invalid JSON at column 258: nested too deeply"},
      {"1e999", "number out of range: 1e999"},
      {R"({"$":"i2","v":40000})", "not a whole number in the range of i2: 40000"},
      {R"({"$":"r4","v":1e39})", "number out of range for r4: 1e39"},
      {R"({"$":"i4","v":"5"})", "i4 needs a whole number in \"v\""},
      {R"({"$":"r8","v":true})", "r8 needs a number in \"v\" (or \"nan\", \"inf\", \"-inf\")"},
      {R"({"$":"i2"})", "\"i2\" needs its value in \"v\""},
      {R"({"$":"r8","v":5,"w\uD800":1})", "unknown member \"w\xEF\xBF\xBD\" in \"r8\""},
      {R"({"$":"bogus"})", "unknown tag \"bogus\""},
      {R"({"a":1})",
       "an object stands for a value only with a \"$\" tag, as {\"$\":\"i2\",\"v\":5}"},
      {"[1]", "an array is written {\"$\":\"array\",\"lb\":0,\"v\":[...]}"},
      {R"({"$":"date","v":"2006-02-29"})", "a date text is YYYY-MM-DDTHH:MM:SS: \"2006-02-29\""},
      {R"({"$":"array","lb":[0,0],"v":[[1,2],[3]]})", "array \"v\" is not rectangular"},
      {R"({"$":"array","lb":[0,0],"v":[1,2]})",
       "array \"v\" needs lists nested as deep as the dimensions"},
      {R"({"$":"array","lb":[],"v":[1]})", "an array without dimensions has no items"},
      {R"({"$":"array","of":"text","lb":0,"v":[1]})", "an array of texts holds strings only"},
      {R"({"$":"array","lb":2147483647,"v":[1,2]})", "array bounds beyond 32 bits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      read(c.json);
      // Reached when nothing was thrown. It records a failure without leaving the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "read";
    } catch (const JsonError& e) {
      // Both sides are C strings, so the comparison has to be by content; EXPECT_EQ would compare
      // the two addresses.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // This calls parseJson alone because the depth is a matter of syntax; fromJson would refuse
  // these lists anyway, as a bare list stands for no value.
  EXPECT_NO_THROW(parseJson(std::string(257, '[') + std::string(257, ']')));
}

TEST(ToolJson, ALineOverTheLimitIsRefusedUnread) {
  // Pages never touched: the length alone refuses the line.
  const size_t n = kMaxLineBytes + 1;
  // An anonymous mapping with no swap reserved gives a valid address range of more than 256 MB
  // without using that much memory, as long as nobody reads through it.
  void* p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // A failed mapping must end the test here, before its address is handed to the parser.
  ASSERT_NE(p, MAP_FAILED);
  try {
    parseJson(std::string_view(static_cast<const char*>(p), n));
    ADD_FAILURE() << "read";
  } catch (const JsonError& e) {
    // The message states the limit itself, 268435456, while the text is one byte longer, the
    // shortest length that is refused.
    EXPECT_STREQ(e.what(), "the line is longer than 268435456 bytes");
  }
  // Both the refusal and an unexpected success arrive here, as the exception is caught and the
  // failures above do not leave the test.
  munmap(p, n);
}

// Numbers read to the correctly rounded double (a Long when whole and in
// range), the same as the standard reader, through the short road or not.
TEST(ToolJson, NumbersReadAsTheStandardReaderReadsThem) {
  // Chosen around the borders of exact arithmetic: 9007199254740993 is 2^53 + 1, which no double
  // holds, and 1e22 is the last power of ten that a double holds exactly, unlike 1e23. Others
  // stand on both sides of the int32_t range and of nine, fifteen and sixteen digits.
  std::vector<std::string> literals = {"0",
                                       "-0",
                                       "0.1",
                                       "-0.0",
                                       "1e2",
                                       "1E-2",
                                       "123456789012345",
                                       "1234567890123456",
                                       "12345678901234567890",
                                       "9007199254740993",
                                       "0.30000000000000004",
                                       "1e22",
                                       "1e23",
                                       "1.5e-22",
                                       "4.35",
                                       "2147483647",
                                       "2147483648",
                                       "-2147483648",
                                       "-2147483649",
                                       "0e5",
                                       "1e-7",
                                       "123.456e3",
                                       "7",
                                       "-7",
                                       "999999999",
                                       "-999999999",
                                       "1000000000",
                                       "-1000000000",
                                       "0.5"};
  // The seed is fixed, so each run of the same build tries the same literals and a failure can be
  // repeated.
  std::mt19937_64 gen(7);
  for (int i = 0; i < 20000; ++i) {
    char buf[48];
    // Both forms are valid JSON, since %llu prints no leading zeros in the whole part. The longest
    // has 20 characters: a sign, 15 digits, the e and an exponent such as -30.
    std::snprintf(buf, sizeof buf, "%llu.%llu", static_cast<unsigned long long>(gen() % 10000000),
                  static_cast<unsigned long long>(gen() % 1000000));
    literals.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "-%llue%d",
                  static_cast<unsigned long long>(gen() % 1000000000000000),
                  static_cast<int>(gen() % 60) - 30);
    literals.emplace_back(buf);
  }
  for (const std::string& l : literals) {
    double d = 0;
    // from_chars does not depend on the locale, so a decimal point is read as one whatever the
    // process has set.
    std::from_chars(l.data(), l.data() + l.size(), d);
    // The rule for bare numbers, worked out independently of the reader. 123.456e3 is 123456 and
    // whole, hence a Long. Bare -0 is whole too and becomes the Long 0, losing its sign, which is
    // why a negative zero is written with a tag. The range is tested before the cast because
    // converting a double outside int32_t is undefined.
    const Variant expected = d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX
                                 ? Variant(static_cast<int32_t>(d))
                                 : Variant(d);
    const Variant got = read(l);
    ASSERT_EQ(got, expected) << l;
    // An argument is read into the variant that holds it, whatever it held.
    Variant into(u"before");
    // The parsed document is a temporary that lives to the end of this statement, so its root
    // stays valid during the call. The text held before must be gone afterwards, type and all.
    fromJson(parseJson(l).root(), into);
    ASSERT_EQ(into, got) << l;
    if (got.is<double>()) {
      ASSERT_EQ(std::signbit(got.as<double>()), std::signbit(d)) << l;
    }
  }
}

// Doubles are written as std::to_chars writes them, through the short road
// or not.
TEST(ToolJson, DoublesWrittenAsToChars) {
  // Extremes and changes of notation: the smallest and the largest double, values on both sides of
  // where to_chars goes over to an exponent, and 0.30000000000000004, which needs 17 digits to
  // read back.
  std::vector<double> values = {0.1,
                                0.001,
                                0.0001,
                                1e-5,
                                9.999e-6,
                                123456.7,
                                1e15 + 0.5,
                                1e14 + 0.5,
                                5e-324,
                                1.7976931348623157e308,
                                0.30000000000000004,
                                -2.5,
                                1.0 / 3};
  std::mt19937_64 gen(11);
  // Drawing the exponent instead of the number spreads the values evenly over the magnitudes from
  // 1e-8 to 1e17; drawing the number itself would leave hardly any small ones.
  std::uniform_real_distribution<double> exponent(-8, 17);
  for (int i = 1; i < 100000; ++i) {
    values.push_back(i / 100.0);
    values.push_back(-i * 0.37);
    const double d = std::pow(10, exponent(gen));
    values.push_back(d);
    // The double next below a number of four decimals looks almost like it but needs many more
    // digits, so a writer that settled for the short form would be caught. A d under 0.00005
    // rounds to 0 and stays there, which brings in zero as well.
    values.push_back(std::nextafter(std::round(d * 1e4) / 1e4, 0.0));
    // Sixteen digits and a few decimals: whole numbers near 2^53 at the
    // decimals that make them whole.
    const double m = static_cast<double>(1000000000000000 + gen() % 9000000000000000);
    values.push_back(m / std::pow(10, static_cast<double>(gen() % 12)));
  }
  for (double d : values) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back to the same double. It
    // writes no terminator, so the string is built from the start of the buffer and the returned
    // end.
    const std::string expected(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
    std::string got;
    writeJsonNumber(got, d);
    // Hexadecimal shows the exact double on failure, as its decimal form is the very thing in
    // doubt. The first mismatch ends the test, which keeps half a million values from flooding the
    // output.
    ASSERT_EQ(got, expected) << std::hexfloat << d;
  }
}

// Texts of every short length with a character to escape or to encode at
// every place read and write back whole: the runs of plain characters are
// taken several at a time on both sides.
TEST(ToolJson, TextsWithSpecialsAnywhereRoundTrip) {
  // Each text is paired with the JSON it must be written as. The zero character is built by count,
  // because a literal u"\0" taken up to its terminator would be an empty text. \x7F goes out
  // unescaped, although it is a control character.
  const std::vector<std::pair<Text, std::string>> specials = {
      {u"\"", "\\\""}, {u"\\", "\\\\"}, {u"\n", "\\n"},  {Text(1, u'\0'), "\\u0000"},
      {u"\u00E9", "\xC3\xA9"}, {u"\u007F", "\x7F"}, {Text(1, char16_t(0xDC00)), "\\uDC00"}};
  for (size_t length = 0; length <= 40; ++length) {
    // The place runs up to and including the length, so the special character also comes last,
    // right before the closing quote. With length 2, place 1 and a quote, the text a"a must be
    // written as "a\"a".
    for (size_t at = 0; at <= length; ++at) {
      for (const auto& [unit, json] : specials) {
        Text t(length, u'a');
        t.insert(at, unit);
        const std::string expected =
            "\"" + std::string(at, 'a') + json + std::string(length - at, 'a') + "\"";
        ASSERT_EQ(jsonOf(Variant(t)), expected) << length << " " << at << " " << json;
        ASSERT_EQ(read(expected), Variant(t)) << expected;
        // A text with no special character checks that a run of each length stops at the closing
        // quote.
        ASSERT_EQ(read("\"" + std::string(length, 'a') + "\""), Variant(Text(length, u'a')));
      }
    }
  }
}

// The tool's own texts (error descriptions, messages) are UTF-8: those that
// need no escape go out as they are, any other as the same text in UTF-16
// would, whatever the place of the character.
TEST(ToolJson, Utf8TextsWithSpecialsAnywhere) {
  for (const std::string special : {"\"", "\\", "\n", "\x1F", "\x7F", "\xC3\xA9", " "}) {
    for (size_t length = 0; length <= 20; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        std::string t(length, 'a');
        t.insert(at, special);
        std::string fromUtf8Text, fromUtf16Text;
        // The two overloads are held against each other: the same text goes in once as UTF-8 and
        // once as UTF-16, and the bytes written must agree.
        writeJsonString(fromUtf8Text, t);
        writeJsonString(fromUtf16Text, qor::fromUtf8(t));
        ASSERT_EQ(fromUtf8Text, fromUtf16Text) << t;
      }
    }
  }
}

// Long texts are written and read a block at a time (2,048 units): a pair
// across the edge of a block and escapes anywhere come out whole, both ways.
TEST(ToolJson, LongTextsWrittenAndReadWhole) {
  // The emoji takes two units. After 2046 it ends exactly at the first edge, after 2047 it is
  // split by it, after 2048 it opens the second block, and after 4095 it is split by the second
  // edge.
  for (const size_t before : {2046, 2047, 2048, 4095}) {
    Text t(before, u'a');
    t += u"\U0001F600\"\u00E9";
    // A high surrogate with a backslash after it has no partner, so it must go out as an escape
    // and not be joined to what follows.
    t.push_back(char16_t(0xD800));
    // Each backslash becomes two bytes, so 5,000 of them span more than two blocks in which every
    // unit doubles in size.
    t += Text(5000, u'\\');
    t.push_back(u'\0');
    std::string expected = "\"" + std::string(before, 'a') + "\xF0\x9F\x98\x80\\\"\xC3\xA9\\uD800";
    for (int i = 0; i < 5000; ++i) expected += "\\\\";
    expected += "\\u0000\"";
    EXPECT_EQ(jsonOf(Variant(t)), expected) << before;
    EXPECT_EQ(read(expected), Variant(t)) << before;
    EXPECT_EQ(read("\"" + std::string(before * 3, 'a') + "\""), Variant(Text(before * 3, u'a')));
  }
}

// A long list may keep the tokens of its first items only; the others are
// checked all the same and read again one at a time.
TEST(ToolJson, ListsKeepTheirFirstItems) {
  const std::string text = R"([ "a" , 1 , [2,3] , {"$":"i2","v":4} , "\u0041" ])";
  JsonDocument doc;
  // The 2 is the number of items to keep. listed() still counts all five, root() holds the two
  // that were kept, and firstDropped() is the byte offset of the third, past the blank before it.
  doc.parse(text, 2);
  EXPECT_EQ(doc.listed(), 5u);
  EXPECT_EQ(doc.root().size(), 2u);
  EXPECT_EQ(doc.firstDropped(), text.find("[2"));
  JsonDocument item;
  std::vector<std::string> rest;
  // The count starts at 2 because two items were kept. parseItem returns the place to go on from,
  // so the items have to be taken in order, each call feeding the next.
  for (size_t at = doc.firstDropped(), i = 2; i < doc.listed(); ++i) {
    at = item.parseItem(text, at);
    // The offset counts from the start of the whole line, not of the item, so it can index the
    // line directly.
    rest.push_back(text.substr(item.root().offset(), 3));
  }
  EXPECT_EQ(rest, (std::vector<std::string>{"[2,", "{\"$", "\"\\u"}));
  EXPECT_EQ(fromJson(item), Variant(u"A"));

  // So may a flat one.
  const std::string flat = R"(["a", 1, "b", 2])";
  doc.parse(flat, 2);
  EXPECT_EQ(doc.listed(), 4u);
  EXPECT_EQ(doc.root().size(), 2u);
  EXPECT_EQ(doc.firstDropped(), flat.find("\"b\""));

  // Dropped items are still checked.
  try {
    // One item is kept, and the wrong bracket is inside the third, at byte 12. The error has to
    // surface from this call and not later, when the item is read.
    doc.parse(R"(["a",1,[2,3}])", 1);
    ADD_FAILURE() << "read";
  } catch (const JsonError& e) {
    EXPECT_STREQ(e.what(), "Invalid JSON at column 12: expected ',' or ']'");
  }
}

// A reader told that bytes after the text may be read never takes them as
// part of it, whatever they are.
TEST(ToolJson, PaddedTextsEndWhereTheySay) {
  const struct {
    std::string text;
    // The refusals expected name the column just after the given text: ["ab is four bytes long, so
    // its string ends unfinished at column 5.
    const char* message;  // nullptr: read
  } cases[] = {
      {R"(["ab)", "Invalid JSON at column 5: unterminated string"},
      {R"(["ab", "c)", "Invalid JSON at column 10: unterminated string"},
      {"[\"" + std::string(30, 'a'), "Invalid JSON at column 33: unterminated string"},
      {R"(["ab"])", nullptr},
  };
  for (const auto& c : cases) {
    // What follows would end the string, or run on as more of it.
    for (const std::string after : {"\"]", ""}) {
      SCOPED_TRACE(c.text + after);
      // The padding promised to the parser is really there, behind the text and the tempting
      // bytes. The buffer is declared before the document, so it outlives it.
      const std::string buffer = c.text + after + std::string(kJsonPadding, 'x');
      JsonDocument doc;
      try {
        // The view ends where the text ends, though the buffer goes on; the last argument tells
        // the parser that the bytes beyond may be read.
        doc.parse(std::string_view(buffer.data(), c.text.size()), 10, true);
        EXPECT_EQ(c.message, nullptr);
        EXPECT_EQ(fromJson(doc.root().front()), Variant(u"ab"));
      } catch (const JsonError& e) {
        ASSERT_NE(c.message, nullptr) << e.what();
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

}  // namespace
}  // namespace qor::tool
