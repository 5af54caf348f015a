// Numbers stored as raw bytes: 2-byte integers, IEEE and Microsoft Binary
// Format numbers of 4 and 8 bytes, the flush of tiny values, the lengths
// that carry no layout, and the overflow of an 8-byte infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

// A field of one character per byte, as read from the file.
Text bytes(std::initializer_list<int> codes) {
  Text t;
  for (int c : codes) t += ansiChar(static_cast<uint8_t>(c));
  return t;
}

class LegacyTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(LegacyTest, CviReadsTwoBytesLowFirst) {
  struct Case {
    Text s;
    int16_t expected;
  } cases[] = {
      {bytes({1, 0}), 1},          {bytes({255, 255}), -1}, {bytes({0, 128}), -32768},
      {bytes({0x34, 0x12}), 4660}, {bytes({0xFF, 0x7F}), 32767},
      {bytes({1}), 0},             {bytes({1, 2, 3}), 0},   {u"", 0},
      {u"\u0100\u0100", 0x3F3F},   // characters outside the code page are "?"
  };
  for (auto& c : cases) EXPECT_EQ(q.Cvi(c.s), c.expected) << toUtf8(q.m2h(c.s));
}

TEST_F(LegacyTest, CvdReadsIeeeNumbers) {
  struct Case {
    Text s;
    double expected;
  } cases[] = {
      {bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), 1},
      {bytes({0, 0, 0, 0, 0, 0, 0xF0, 0xBF}), -1},
      {bytes({0, 0, 0, 0, 0, 0, 0x14, 0xC0}), -5},
      {bytes({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}), 0.1},
      {bytes({0, 0, 0x80, 0x3F}), 1},
      {bytes({0, 0, 0x80, 0xBF}), -1},
      {bytes({0xCD, 0xCC, 0xCC, 0x3D}), static_cast<double>(0.1f)},
      {bytes({0, 0, 0, 0, 0, 0, 0, 0}), 0},
      {u"", 0},
      {bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), 0},   // negative zero
      {bytes({1, 0, 0, 0, 0, 0, 0, 0}), 0},      // a denormal
      {bytes({0, 0, 0, 0, 0, 0, 0x30, 0x2B}), 0},  // about 1e-100: below 1e-70
      {bytes({0, 0, 0, 0, 0, 0, 0x30, 0xAB}), 0},
      {bytes({0, 0, 0, 0x80}), 0},               // negative zero, 4 bytes
      {bytes({1, 0, 0, 0}), 0},                  // a 4-byte denormal
      {bytes({0, 0, 0x80}), 0},                  // no layout for 3 bytes
      {bytes({0, 0, 0x80, 0x3F, 0}), 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(q.m2h(c.s)));
    const double v = q.Cvd(c.s);
    EXPECT_EQ(v, c.expected);
    EXPECT_FALSE(std::signbit(v) && v == 0);  // a plain 0, never -0
  }
  for (const Text& s : {bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x7F}), bytes({0, 0, 0, 0, 0, 0, 0xF8, 0xFF}),
                        bytes({0, 0, 0x80, 0x7F}), bytes({0, 0, 0xC0, 0xFF})})
    EXPECT_EQ(errorOf([&] { q.Cvd(s); }), kOverflow) << toUtf8(q.m2h(s));
  EXPECT_EQ(errorOf([&] { q.Cvd(Text(32768, u'a')); }), kOverflow);
}

TEST_F(LegacyTest, CvdMbfReadsMicrosoftBinaryFormat) {
  struct Case {
    Text s;
    double expected;
  } cases[] = {
      {bytes({0, 0, 0, 0x81}), 1},
      {bytes({0, 0, 0x80, 0x81}), -1},
      {bytes({0, 0, 0, 0x80}), 0.5},
      {bytes({0, 0, 0x20, 0x84}), 10},
      {bytes({0, 0, 0x20, 0x83}), 5},
      {bytes({0, 0, 0xA0, 0x83}), -5},
      {bytes({0, 0, 0, 0, 0, 0, 0, 0x81}), 1},
      {bytes({0, 0, 0, 0, 0, 0, 0x20, 0x84}), 10},
      {bytes({0, 0, 0, 0, 0, 0, 0x80, 0x81}), -1},
      {bytes({0xFF, 0xFF, 0xFF, 0}), 0},  // exponent 0
      {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}), 0},
      {bytes({0, 0, 0, 1}), 0x1p-128},   // the smallest exponent
      {bytes({0xFF, 0xFF, 0x7F, 0xFF}), 0x1.fffffep+126},
      // 55 fraction bits: the two a double cannot hold round to nearest, ties to even.
      {bytes({0x04, 0, 0, 0, 0, 0, 0, 0x81}), 1 + 0x1p-53},
      {bytes({0x02, 0, 0, 0, 0, 0, 0, 0x81}), 1},
      {bytes({0x06, 0, 0, 0, 0, 0, 0, 0x81}), 1 + 0x1p-52},
      {bytes({0, 0, 0}), 0},
  };
  for (auto& c : cases) EXPECT_EQ(q.CvdMbf(c.s), c.expected) << toUtf8(q.m2h(c.s));
}

// A record read from a file as Latin-1, the natural way on Linux, holds the
// C1 characters U+0080 to U+009F where Windows-1252 has € and the rest: each
// is its own byte in the ANSI code page, so both readings of a field give
// the same number.
TEST_F(LegacyTest, AFieldReadAsLatin1GivesTheSameNumber) {
  EXPECT_EQ(q.Cvi(Text{u'\0', u'\u0080'}), -32768);
  EXPECT_EQ(q.Cvi(Text{u'\u009F', u'\u0085'}), -31329);
  EXPECT_EQ(q.Cvi(Text{u'\u0178', u'\u2026'}), -31329);  // the same bytes as Windows-1252 characters
  const std::vector<std::vector<int>> fields = {
      {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F},  // 0.1
      {0, 0, 0x80, 0xBF},                                 // -1
      {0, 0, 0x80, 0x81},                                 // MBF -1
      {0x8D, 0x81, 0x90, 0x9D, 0x8F, 0x9E, 0x84, 0x85},
      {0x83, 0x92},
  };
  for (const auto& f : fields) {
    Text latin1, ansi;
    for (int b : f) {
      latin1 += static_cast<char16_t>(b);
      ansi += ansiChar(static_cast<uint8_t>(b));
    }
    SCOPED_TRACE(toUtf8(q.m2h(ansi)));
    EXPECT_EQ(q.m2h(latin1), q.m2h(ansi));
    EXPECT_EQ(q.Cvi(latin1), q.Cvi(ansi));
    EXPECT_EQ(q.Cvd(latin1), q.Cvd(ansi));
    EXPECT_EQ(q.CvdMbf(latin1), q.CvdMbf(ansi));
  }
  EXPECT_EQ(q.Cvd(Text{0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}), 0.1);
  EXPECT_EQ(q.CvdMbf(Text{0, 0, 0x80, 0x81}), -1);
}

TEST_F(LegacyTest, ByName) {
  std::vector<Variant> mbf = {bytes({0, 0, 0x20, 0x84})};
  EXPECT_EQ(dispatch::call(q, u"CvdMbf", mbf), Variant(10.0));
  std::vector<Variant> ieee = {bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x7F})};
  EXPECT_EQ(errorOf([&] { dispatch::call(q, u"Cvd", ieee); }), kOverflow);
  std::vector<Variant> integer = {bytes({0x34, 0x12})};
  EXPECT_EQ(dispatch::call(q, u"Cvi", integer), Variant(int16_t{4660}));
}

}  // namespace
}  // namespace qor
