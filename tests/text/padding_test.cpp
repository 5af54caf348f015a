// Fixed-width layout members: results, write-backs into the caller's
// variables, the text form of variant arguments, errors, and the same members
// called by name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "qor/host.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

// The expected texts follow the Italian forms, with a decimal comma in 12,5 and the day first in
// 15/03/2023.
class PaddingTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

// The record supplies only its length: five characters and the fill "ab" give three spaces and
// "ab". A fill longer than the record makes the record grow.
TEST_F(PaddingTest, AllineaDxSpaziRewritesRecordToItsOwnWidth) {
  struct Case {
    Text record, fill, expected;
  } cases[] = {
      {u"     ", u"ab", u"   ab"},
      {u"     ", u"abcdefg", u"abcdefg"},  // longer fill is kept whole
      {u"xyz12", u"ab", u"   ab"},         // the old content is discarded
      {u"ab", u"  ", u"  "},               // no trimming
      {u"", u"", u""},
      {u"abc", u"", u"   "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.record + u"|" + c.fill));
    q.AllineaDxSpazi(c.record, c.fill);
    EXPECT_EQ(c.record, c.expected);
  }
  Text same = u"abc";
  // Both arguments are the same variable. The fill must be read before the record is overwritten,
  // or the text would be lost.
  q.AllineaDxSpazi(same, same);
  EXPECT_EQ(same, u"abc");
}

// Zeros are added only while the fill is shorter than the width, so a narrow or negative width
// returns the fill uncut. Spaces count as characters: " 7" in three columns gives "0 7".
TEST_F(PaddingTest, AllineaDxZeri) {
  struct Case {
    int16_t width;
    Text fill, expected;
  } cases[] = {
      {5, u"42", u"00042"}, {2, u"12345", u"12345"}, {3, u" 7", u"0 7"},
      {0, u"", u""},        {3, u"", u"000"},        {-4, u"42", u"42"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.fill));
    EXPECT_EQ(q.AllineaDxZeri(c.width, c.fill), c.expected);
  }
}

// The number is how many zeros to add, not the final width: "7" with 3 becomes "7000". Zero or
// less leaves the text alone.
TEST_F(PaddingTest, AllineaSinZeriAppendsZeros) {
  struct Case {
    Text s;
    int16_t pos;
    Text expected;
  } cases[] = {{u"7", 3, u"7000"}, {u"7", 0, u"7"}, {u"7", -2, u"7"}, {u"", 2, u"00"}};
  for (auto& c : cases) {
    q.AllineaSinZeri(c.s, c.pos);
    EXPECT_EQ(c.s, c.expected);
  }
}

// Both members trim first and then make the text exactly n wide. When it is too long, PoniADes
// keeps the right end and PoniASin the left: "abcdef" in three gives "def" and "abc".
TEST_F(PaddingTest, PoniADesAndPoniASinTrimThenCut) {
  struct Case {
    Text s;
    int16_t n;
    Text right, left;
  } cases[] = {
      {u" ab ", 5, u"   ab", u"ab   "}, {u"abcdef", 3, u"def", u"abc"},
      {u"abcdef", 0, u"", u""},         {u"\tab", 3, u"\tab", u"\tab"},  // only spaces are trimmed
      {u"", 2, u"  ", u"  "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s));
    EXPECT_EQ(q.PoniADes(c.s, c.n), c.right);
    EXPECT_EQ(q.PoniASin(c.s, c.n), c.left);
  }
}

// Pads on the right up to the width with the first character of the filler, so "*x" adds only
// stars. Unlike PoniASin it neither trims nor cuts. An empty filler is accepted only while there
// is nothing to add; the Errors test has the failing case.
TEST_F(PaddingTest, Allunga) {
  struct Case {
    Text s;
    int16_t b;
    Text c, expected;
  } cases[] = {
      {u"ab", 5, u" ", u"ab   "}, {u"ab", 5, u"*x", u"ab***"}, {u"abcdef", 3, u" ", u"abcdef"},
      {u" ab", 4, u"-", u" ab-"}, {u"ab", 2, u"", u"ab"},      {u"ab", -1, u"", u"ab"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s + u"|" + c.c));
    EXPECT_EQ(q.Allunga(c.s, c.b, c.c), c.expected);
  }
  EXPECT_EQ(q.Allunga(u"ab", 4), u"ab  ");
}

TEST_F(PaddingTest, Repl) {
  EXPECT_EQ(q.Repl(3, u"ab"), u"ababab");
  EXPECT_EQ(q.Repl(1, u"ab"), u"ab");
  EXPECT_EQ(q.Repl(0, u"ab"), u"");
  // A negative count is treated as zero and raises no error.
  EXPECT_EQ(q.Repl(-3, u"ab"), u"");
  EXPECT_EQ(q.Repl(3, u""), u"");
}

TEST_F(PaddingTest, MettiADesAndMettiASinOnTexts) {
  // An empty filler means spaces, and of a longer one only the first character is used. The result
  // is built from the trimmed text, as " ab " in five columns shows.
  struct Case {
    Text s;
    int16_t n;
    Text filler, right, left;
  } cases[] = {
      {u"7", 3, u"0", u"007", u"700"},     {u" ab ", 5, u"", u"   ab", u"ab   "},
      {u"ab", 4, u"*x", u"**ab", u"ab**"}, {u"abcdef", 3, u"", u"def", u"abc"},
      {u"abc", 0, u"*", u"", u""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s + u"|" + c.filler));
    Variant s(c.s);
    EXPECT_EQ(q.MettiADes(s, c.n, c.filler), c.right);
    EXPECT_EQ(q.MettiASin(s, c.n, c.filler), c.left);
    EXPECT_EQ(s, Variant(c.s));  // a text stays untrimmed
  }
}

// The caller's variant is left holding its text form.
TEST_F(PaddingTest, MettiMembersWriteBackTheTextForm) {
  struct Case {
    Variant s;
    Text form;
  } cases[] = {
      {Variant(12.5), u"12,5"},
      {Variant(int16_t{7}), u"7"},
      {Variant(int32_t{-123456}), u"-123456"},
      {Variant(1.5f), u"1,5"},
      {Variant::null(), u""},
      {Variant(), u""},
      {Variant(true), u"True"},
      {Variant::date(45000), u"15/03/2023"},
  };
  using Member = std::function<Text(Variant&)>;
  const Member members[] = {
      [&](Variant& s) { return q.MettiADes(s, 12); },
      [&](Variant& s) { return q.MettiASin(s, 12); },
      [&](Variant& s) { return q.MettiInCentro(s, 12); },
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.form));
    for (auto& call : members) {
      // Each member gets a fresh copy. After the first call the variable holds text, and the next
      // member would no longer be tested on the original type.
      Variant s = c.s;
      // Twelve columns hold even the longest form, the ten characters of the date, so the width is
      // exact and nothing is cut.
      EXPECT_EQ(call(s).size(), 12u);
      EXPECT_EQ(s, Variant(c.form));
    }
  }
  Variant d(12.5);
  EXPECT_EQ(q.MettiADes(d, 6), u"  12,5");
  Variant n = Variant::null();
  // Null counts as an empty text, so the result is all padding.
  EXPECT_EQ(q.MettiADes(n, 3), u"   ");
}

// Half of the free room, rounded to the even number at .5, goes on each side, and the result is
// then cut or filled to the width. "ab" in 5 with stars has room 3: 1.5 gives 2, "**ab**" is cut
// to "**ab*". "a" in 6 has room 5: 2.5 gives 2, which makes five characters, and one space is
// added in front. A text longer than the width comes back uncut, and a negative width raises no
// error.
TEST_F(PaddingTest, MettiInCentro) {
  struct Case {
    Text s;
    int16_t n;
    Text filler;
    bool noTrim;
    Text expected;
  } cases[] = {
      {u"ab", 5, u"", false, u"  ab "},  // odd room rounded down: the extra one in front
      {u"ab", 6, u"", false, u"  ab  "},    {u"a", 6, u"", false, u"   a  "},  // 2.5 rounds to 2
      {u"ab", 5, u"*", false, u"**ab*"},  // 1.5 rounds to 2, the right side is cut
      {u"abc", 4, u"*", false, u" abc"},  // the added one is a space, not the filler
      {u"a", 4, u"*", false, u"**a*"},      {u"abcdef", 4, u"", false, u"abcdef"},
      {u"  ab  ", 4, u"", true, u"  ab  "}, {u"  ab  ", 4, u"", false, u" ab "},
      {u" ab", 5, u"-", true, u"- ab-"},    {u" ab ", -1, u"", false, u"ab"},
      {u" ab ", -1, u"", true, u" ab "},    {u"", 0, u"", false, u""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s + u"|" + c.filler));
    Variant s(c.s);
    EXPECT_EQ(q.MettiInCentro(s, c.n, c.filler, c.noTrim), c.expected);
    EXPECT_EQ(s, Variant(c.s));
    // Cntr takes neither a filler nor the trim switch, so it can be compared only on rows that use
    // the defaults of both.
    if (c.filler.empty() && !c.noTrim) {
      EXPECT_EQ(q.Cntr(c.s, c.n), c.expected);
    }
  }
}

// The short text replaces characters from the 1-based position on and never changes the length.
// Position plus length must stay below the length of the long text: with 8 characters and "xy", 5
// + 2 = 7 works, while 6 + 2 = 8 leaves the text unchanged. An empty short text, also one emptied
// by trimming, gives an empty result.
TEST_F(PaddingTest, StrInsertOverwritesStrictlyInside) {
  struct Case {
    Text longText, shortText;
    int16_t pos;
    bool trim;
    Text expected;
  } cases[] = {
      {u"ABCDEFGH", u"xy", 5, false, u"ABCDxyGH"},
      {u"ABCDEFGH", u"xy", 6, false, u"ABCDEFGH"},
      {u"ABCDEFGH", u"xy", 0, false, u"ABCDEFGH"},
      {u"ABCDEFGH", u"xy", 1, false, u"xyCDEFGH"},
      {u"ABCDEFGH", u" xy ", 2, false, u"A xy FGH"},
      {u"ABCDEFGH", u" xy ", 2, true, u"AxyDEFGH"},
      {u"ABCDEFGH", u"", 2, false, u""},
      {u"ABCDEFGH", u"   ", 2, true, u""},
      {u"AB", u"xyz", 1, false, u"AB"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.shortText));
    EXPECT_EQ(q.StrInsert(c.longText, c.shortText, c.pos, c.trim), c.expected);
  }
}

// The number says how many characters to drop from the end. Dropping as many as there are, or
// more, gives an empty text; zero or less drops nothing.
TEST_F(PaddingTest, STR_Trunc) {
  EXPECT_EQ(q.STR_Trunc(u"abcdef", 2), u"abcd");
  EXPECT_EQ(q.STR_Trunc(u"ab", 2), u"");
  EXPECT_EQ(q.STR_Trunc(u"ab", 5), u"");
  EXPECT_EQ(q.STR_Trunc(u"ab", 0), u"ab");
  EXPECT_EQ(q.STR_Trunc(u"ab", -1), u"ab");
}

TEST_F(PaddingTest, Errors) {
  // One character more than a signed 16-bit number can count; edge below is the longest text that
  // still fits. The two sit on either side of the overflow limit.
  const Text huge(32768, u'a');
  const Text edge(32767, u'a');
  Variant s(u"ab");
  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t error;
  } cases[] = {
      {"PoniADes negative", [&] { q.PoniADes(u"ab", -1); }, kInvalidCall},
      {"PoniASin negative", [&] { q.PoniASin(u"ab", -1); }, kInvalidCall},
      {"MettiADes negative", [&] { q.MettiADes(s, -1); }, kInvalidCall},
      {"MettiASin negative", [&] { q.MettiASin(s, -1, u"*"); }, kInvalidCall},
      {"Allunga empty C", [&] { q.Allunga(u"ab", 3, u""); }, kInvalidCall},
      {"AllineaDxSpazi long record",
       [&] {
         // The member rewrites its first argument, so each call works on a copy and the shared
         // texts stay intact for the later rows.
         Text r = huge;
         q.AllineaDxSpazi(r, u"a");
       },
       kOverflow},
      {"AllineaDxSpazi long fill",
       [&] {
         Text r = u"abc";
         q.AllineaDxSpazi(r, huge);
       },
       kOverflow},
      {"AllineaDxSpazi at the limit",
       [&] {
         Text r = edge;
         q.AllineaDxSpazi(r, u"a");
       },
       0},
      {"AllineaDxZeri long fill", [&] { q.AllineaDxZeri(3, huge); }, kOverflow},
      {"AllineaDxZeri below range", [&] { q.AllineaDxZeri(INT16_MIN, u"a"); }, kOverflow},
      {"AllineaDxZeri at range", [&] { q.AllineaDxZeri(INT16_MIN, u""); }, 0},
      {"AllineaDxZeri -1 and limit", [&] { q.AllineaDxZeri(-1, edge); }, 0},
      {"StrInsert long text", [&] { q.StrInsert(huge, u"x", 1); }, kOverflow},
      {"StrInsert long short", [&] { q.StrInsert(u"ab", huge, 1); }, kOverflow},
      {"StrInsert nothing to insert", [&] { q.StrInsert(huge, u"  ", 1, true); }, 0},
      {"STR_Trunc long", [&] { q.STR_Trunc(huge, 1); }, kOverflow},
      {"STR_Trunc at the limit", [&] { q.STR_Trunc(edge, 1); }, 0},
  };
  for (auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
}

// A value without a text form is a type mismatch and the caller's variable is
// left alone.
TEST_F(PaddingTest, VariantsWithoutATextForm) {
  // An object, an array and an error value, the three kinds that cannot be turned into text here.
  const Variant values[] = {
      Variant(Variant::Object(std::make_shared<PropertyBag>())),
      Variant(SafeArray::vector(0, {Variant(u"a")})),
      Variant(ErrorValue{5}),
  };
  for (const auto& v : values) {
    // Copied so that v stays as the reference for the comparison after the three failed calls.
    Variant s = v;
    EXPECT_EQ(errorOf([&] { q.MettiADes(s, 3); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { q.MettiASin(s, 3); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { q.MettiInCentro(s, 3); }), kTypeMismatch);
    EXPECT_EQ(s, v);
  }
}

// The text form is written back even when the width then fails.
TEST_F(PaddingTest, WriteBackPrecedesTheWidthError) {
  Variant s(12.5);
  EXPECT_EQ(errorOf([&] { q.MettiADes(s, -1); }), kInvalidCall);
  EXPECT_EQ(s, Variant(u"12,5"));
}

// By name: declared defaults, by-value arguments, coercion and write-backs.
TEST_F(PaddingTest, ByName) {
  struct Case {
    const char16_t* name;
    std::vector<Variant> args;
    // An empty Variant is expected from the members that return nothing and work only through
    // their arguments.
    Variant result;
    // Shows which arguments are written back. MettiADes turns 12.5 into the text "12,5", while
    // PoniADes leaves " ab " as it was. An int32_t passed where the member takes 16 bits keeps its
    // own type, so the conversion does not reach the caller.
    std::vector<Variant> after;
  } cases[] = {
      {u"AllineaDxSpazi", {u"     ", u"ab"}, Variant(), {u"   ab", u"ab"}},
      {u"AllineaDxZeri", {int32_t{5}, u"42"}, u"00042", {int32_t{5}, u"42"}},
      {u"AllineaSinZeri", {u"7", int16_t{3}}, Variant(), {u"7000", int16_t{3}}},
      {u"PoniADes", {u" ab ", int16_t{5}}, u"   ab", {u" ab ", int16_t{5}}},
      {u"PoniASin", {u"abcdef", int16_t{3}}, u"abc", {u"abcdef", int16_t{3}}},
      {u"Allunga", {u"ab", int16_t{5}}, u"ab   ", {u"ab", int16_t{5}}},
      {u"Allunga", {u"ab", int16_t{5}, u"*x"}, u"ab***", {u"ab", int16_t{5}, u"*x"}},
      {u"Repl", {int16_t{3}, u"ab"}, u"ababab", {int16_t{3}, u"ab"}},
      {u"MettiADes", {12.5, int32_t{6}}, u"  12,5", {u"12,5", int32_t{6}}},
      {u"MettiASin", {u"7", int16_t{3}, u"0"}, u"700", {u"7", int16_t{3}, u"0"}},
      {u"MettiInCentro", {u"ab", int16_t{5}, u"*"}, u"**ab*", {u"ab", int16_t{5}, u"*"}},
      {u"MettiInCentro",
       {u" ab", int16_t{5}, u"", true},
       u"  ab ",
       {u" ab", int16_t{5}, u"", true}},
      {u"Cntr", {u"a", int16_t{6}}, u"   a  ", {u"a", int16_t{6}}},
      {u"StrInsert",
       {u"ABCDEFGH", u"xy", int16_t{5}},
       u"ABCDxyGH",
       {u"ABCDEFGH", u"xy", int16_t{5}}},
      {u"STR_Trunc", {u"abcdef", int16_t{2}}, u"abcd", {u"abcdef", int16_t{2}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.name));
    EXPECT_EQ(dispatch::call(q, c.name, c.args), c.result);
    // Stops this test if the lengths differ, because the loop below uses one index for both lists.
    ASSERT_EQ(c.args.size(), c.after.size());
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(c.args[i], c.after[i]) << i;
  }
  std::vector<Variant> negative = {u"ab", int16_t{-1}};
  // The error number is the same as in a direct call; going through the name does not change it.
  EXPECT_EQ(errorOf([&] { dispatch::call(q, u"PoniADes", negative); }), kInvalidCall);
}

}  // namespace
}  // namespace qor
