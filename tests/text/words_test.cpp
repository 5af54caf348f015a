// Word-level layout members: words and positions into the host's arrays,
// spreading spaces, justification, splitting into rows, the word helpers, their
// errors, and the same members called by name.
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

// A one-dimensional array from 1 to n, every element holding `fill`.
SafeArray vectorOf(int32_t n, VarType element = VarType::Variant, Variant fill = Variant()) {
  return SafeArray::vector(1, std::vector<Variant>(static_cast<size_t>(n), fill), element);
}

SafeArray rowsOf(int32_t n) { return vectorOf(n, VarType::String, Variant(u"x")); }

std::vector<Text> textsOf(const SafeArray& a) {
  std::vector<Text> out;
  for (const Variant& v : a.data()) out.push_back(v.text());
  return out;
}

// n words "w1 w2 ... wn".
Text wordsText(int n) {
  Text t;
  for (int i = 1; i <= n; ++i) t += (i > 1 ? u" w" : u"w") + longText(i);
  return t;
}

class WordsTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

// ---------------------------------------------------------------- ParseWord

TEST_F(WordsTest, ParseWordFillsWordsAndPositionsOfTheTrimmedText) {
  struct Case {
    Variant s;
    std::vector<Text> words;
    std::vector<int32_t> positions;
  } cases[] = {
      {u" uno due  tre ", {u"uno", u"due", u"", u"tre"}, {1, 5, 9, 10}},
      {u"solo", {u"solo"}, {1}},
      {u"a\tb c", {u"a\tb", u"c"}, {1, 5}},  // only spaces separate words
      {12.5, {u"12,5"}, {1}},                // text form of a number
  };
  for (auto& c : cases) {
    SafeArray wd = vectorOf(6), pos = vectorOf(6);
    EXPECT_EQ(q.ParseWord(c.s, wd, pos), static_cast<int32_t>(c.words.size()));
    for (size_t k = 0; k < c.words.size(); ++k) {
      const auto i = static_cast<int32_t>(k + 1);
      EXPECT_EQ(wd.at(i).text(), c.words[k]);
      EXPECT_EQ(pos.at(i), Variant(c.positions[k]));
    }
    EXPECT_TRUE(wd.at(static_cast<int32_t>(c.words.size()) + 1).isEmpty());
  }
}

TEST_F(WordsTest, ParseWordOfNothingLeavesTheArraysAlone) {
  for (const Variant& s : {Variant(u""), Variant(u"   "), Variant::null(), Variant()}) {
    SafeArray wd = vectorOf(2, VarType::Variant, Variant(u"old"));
    SafeArray pos;  // not even allocated: never touched
    EXPECT_EQ(q.ParseWord(s, wd, pos), 0);
    EXPECT_EQ(wd.at(1).text(), u"old");
  }
}

TEST_F(WordsTest, ParseWordArrayErrorsKeepTheElementsWrittenBefore) {
  SafeArray wd = vectorOf(2), pos = vectorOf(3);
  EXPECT_EQ(errorOf([&] { q.ParseWord(u"a b c", wd, pos); }), kSubscript);
  EXPECT_EQ(wd.at(2).text(), u"b");
  EXPECT_EQ(pos.at(2), Variant(int32_t{3}));
  EXPECT_TRUE(pos.at(3).isEmpty());

  SafeArray wd3 = vectorOf(3), pos2 = vectorOf(2);
  EXPECT_EQ(errorOf([&] { q.ParseWord(u"a b c", wd3, pos2); }), kSubscript);
  EXPECT_EQ(wd3.at(3).text(), u"c");  // the word goes in before its position fails

  SafeArray none, grid(VarType::Variant, {{1, 3}, {1, 3}}), fine = vectorOf(3);
  EXPECT_EQ(errorOf([&] { q.ParseWord(u"a b", none, fine); }), kSubscript);
  EXPECT_EQ(errorOf([&] { q.ParseWord(u"a b", grid, fine); }), kSubscript);
  EXPECT_EQ(errorOf([&] { q.ParseWord(u"a b", fine, grid); }), kSubscript);
  EXPECT_EQ(fine.at(1).text(), u"a");

  SafeArray fromZero = SafeArray::vector(0, std::vector<Variant>(2));  // indexes 0 and 1
  EXPECT_EQ(errorOf([&] { q.ParseWord(u"a b", fromZero, fine); }), kSubscript);
  EXPECT_EQ(fromZero.at(1).text(), u"a");

  EXPECT_EQ(errorOf([&] { q.ParseWord(Variant(SafeArray()), wd, pos); }), kTypeMismatch);
}

// ---------------------------------------------------------------- AddSpace

TEST_F(WordsTest, AddSpaceHandsOutSpacesInRoundsFromTheSecondWord) {
  struct Case {
    Variant s, spaces;
    Text expected;
  } cases[] = {
      {u"a b c", 3, u"a   b  c"},
      {u"a b c d e", 5, u"a   b  c  d  e"},  // 5 spaces, 4 gaps: the first gap gets 2
      {u"a b c", 0, u"a b c"},
      {u"a b c", -2, u"a b c"},
      {u"parola", 4, u"parola"},
      {u"", 4, u""},
      {Variant::null(), 4, u""},
      {u"a  b", 2, u"a    b"},     // the empty word's gap and b's gap get one each
      {u"ab cd  ", 1, u"ab  cd  "},  // trailing spaces stay
      {u"a b", u"2", u"a   b"},    // a count given as text
      {u"a b", 1.5, u"a   b"},     // rounded to even: 2
      {u"a b", 0.4, u"a b"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(textForm(c.s)));
    EXPECT_EQ(q.AddSpace(c.s, c.spaces), c.expected);
  }
}

// Positions counted in the trimmed text are applied to the text as given, so
// leading spaces move each insertion that many characters to the left.
TEST_F(WordsTest, AddSpaceWithLeadingSpacesInsertsThatManyPlacesEarlier) {
  struct Case {
    Text s;
    int32_t spaces;
    Text expected;
  } cases[] = {
      {u" cc dd", 2, u" cc   dd"},     // one place earlier is still the gap
      {u"  ab cd", 1, u"  a b cd"},     // two places earlier: inside the first word
      {u"  ab cd", 2, u"  a  b cd"},    // the next round follows its own count
      {u"   ab cd ef", 2, u"    ab  cd ef"},  // before the text, then inside the gap
      {u"  a b", 1, u"   a b"},         // before the text: one more leading space
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s));
    EXPECT_EQ(q.AddSpace(c.s, c.spaces), c.expected);
  }
}

TEST_F(WordsTest, AddSpaceHoldsAtMostOneHundredWords) {
  EXPECT_EQ(q.AddSpace(wordsText(100), 1).size(), wordsText(100).size() + 1);
  EXPECT_EQ(errorOf([&] { q.AddSpace(wordsText(101), 1); }), kSubscript);
  EXPECT_EQ(q.AddSpace(wordsText(101), 0), wordsText(101));  // no spaces, no parsing
}

TEST_F(WordsTest, AddSpaceConversionErrors) {
  EXPECT_EQ(errorOf([&] { q.AddSpace(u"a b", Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { q.AddSpace(u"a b", u"tre"); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { q.AddSpace(u"a b", Variant::missing()); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { q.AddSpace(Variant::missing(), 1); }), kTypeMismatch);
}

// ---------------------------------------------------------------- Giustif

TEST_F(WordsTest, GiustifSpreadsSpacesFromTheMiddleOfTheLine) {
  struct Case {
    Variant s, width;
    bool alsoStop;
    Text expected;
  } cases[] = {
      {u"aa bb cc dd", 15, false, u"aa   bb cc   dd"},
      {u"  aa bb cc dd ", 15, false, u"aa   bb cc   dd"},
      {u"aa bb cc dd.", 15, false, u"aa bb cc dd.   "},  // last line of a paragraph
      {u"aa bb cc dd.", 15, true, u"aa  bb cc   dd."},
      {u"aa bb cc dd", 5, false, u"aa bb cc dd"},        // longer text is not cut
      {u"aa bb cc dd", 11, false, u"aa bb cc dd"},
      {u"aa bb cc dd", 12, false, u"aa bb cc  dd"},      // one space: all to the second half
      {u"aa bb cc dd", 15.9, false, u"aa   bb cc   dd"},   // the integer part of the width
      {u"aa bb cc dd", u"15", false, u"aa   bb cc   dd"},
      {u"abcdef", 10, false, u"abcdef"},                 // no gaps: shorter than the width
      {u"", 10, false, u""},
      {Variant::null(), 10, false, u""},
      {u"aa bb", -3, false, u"aa bb"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(textForm(c.s) + u"|" + textForm(c.width)));
    EXPECT_EQ(q.Giustif(c.s, c.width, c.alsoStop), c.expected);
  }
}

TEST_F(WordsTest, GiustifErrors) {
  EXPECT_EQ(errorOf([&] { q.Giustif(u"a b", 32768); }), kOverflow);
  EXPECT_EQ(errorOf([&] { q.Giustif(u"a b", -32769.5); }), kOverflow);
  EXPECT_EQ(q.Giustif(u"a b c d", 32767.5).size(), 32767u);
  EXPECT_EQ(errorOf([&] { q.Giustif(u"a b", Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { q.Giustif(u"a b", u"largo"); }), kTypeMismatch);
  // A half of more than a hundred words cannot take its spaces.
  EXPECT_EQ(errorOf([&] { q.Giustif(wordsText(300), 3000); }), kSubscript);
}

// ---------------------------------------------------------------- SplitRows

TEST_F(WordsTest, SplitRows) {
  struct Case {
    Text s;
    int16_t width;
    bool conserve;
    std::vector<Text> rows;  // rows 1 to 5 afterwards
    int16_t count;
  } cases[] = {
      {u"uno due tre", 7, false, {u"uno due", u" tre", u"", u"x", u"x"}, 2},
      {u"uno due tre", 7, true, {u"uno", u"due tre", u"", u"x", u"x"}, 2},
      {u"uno due tre", -7, false, {u"uno due", u"tre    ", u"", u"x", u"x"}, 2},
      {u"uno due tre", -7, true, {u"uno    ", u"due tre", u"", u"x", u"x"}, 2},
      {u"riga1\r\n\r\nriga2", 10, false, {u"riga1", u"riga2", u"", u"x", u"x"}, 2},
      {u"\rabc", 5, false, {u"", u"abc", u"", u"x", u"x"}, 2},
      {u"abcdef", 3, false, {u"abc", u"def", u"", u"x", u"x"}, 2},
      {u"abc\rdef", 3, false, {u"abc", u"def", u"", u"x", u"x"}, 2},  // break past the width
      {u"ab\rcd", 3, false, {u"ab", u"cd", u"", u"x", u"x"}, 2},       // break at the width
      {u"ab\rcd", -3, true, {u"ab ", u"cd ", u"", u"x", u"x"}, 2},
      {u"ab\r\r\rcd", 5, false, {u"ab", u"cd", u"", u"x", u"x"}, 2},
      // a word longer than the row is cut where the row ends
      {u"abcdefgh ij", 4, true, {u"abcd", u"efgh", u" ij", u"x", u"x"}, 3},
      // cut back to the last space: the rest loses its spaces at both ends
      {u"ab cd   ", 4, true, {u"ab", u"cd", u"", u"x", u"x"}, 2},
      // only spaces follow: no cut back
      {u"ab cd   ", 5, true, {u"ab cd", u"   ", u"", u"x", u"x"}, 2},
      {u"ab cd", 4, true, {u"ab", u"cd", u"", u"x", u"x"}, 2},
      {u"abc d", 4, true, {u"abc ", u"d", u"", u"x", u"x"}, 2},  // a row may end with a space
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s) + " " + std::to_string(c.width) + (c.conserve ? " conserve" : ""));
    SafeArray rows = rowsOf(5);
    int16_t n = 3;  // rows 1 to 3 are cleared first
    q.SplitRows(c.s, rows, c.width, n, c.conserve);
    EXPECT_EQ(textsOf(rows), c.rows);
    EXPECT_EQ(n, c.count);
  }
}

// Rows already written, and elements of an array of variants that hold
// other values: each row written is the whole row, and a text.
TEST_F(WordsTest, SplitRowsIntoUsedRows) {
  SafeArray rows = SafeArray::vector(1, {Variant(u"una riga lunga"), Variant(int32_t{7}), Variant(2.5)});
  int16_t n = 0;
  q.SplitRows(u"abcdef", rows, 2, n);
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(rows.at(2).isText());
  EXPECT_EQ(textsOf(rows), (std::vector<Text>{u"ab", u"cd", u"ef"}));
  q.SplitRows(u"x", rows, 2, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(textsOf(rows), (std::vector<Text>{u"x", u"", u""}));

  // The text to split may be one of the rows themselves: it is split as it
  // was when the call began.
  SafeArray own = vectorOf(3, VarType::String, Variant(u""));
  own.put(1, Variant(u"abcdef"));
  n = 0;
  q.SplitRows(own.at(1).text(), own, 2, n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(textsOf(own), (std::vector<Text>{u"ab", u"cd", u"ef"}));
}

TEST_F(WordsTest, SplitRowsOfNothing) {
  SafeArray rows = rowsOf(3);
  int16_t n = 2;
  q.SplitRows(u"", rows, 5, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(textsOf(rows), (std::vector<Text>{u"x", u"x", u"x"}));

  n = 2;  // only line feeds: the rows are cleared, the count stays
  q.SplitRows(u"\n\n", rows, 5, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(textsOf(rows), (std::vector<Text>{u"", u"", u"x"}));
}

TEST_F(WordsTest, SplitRowsArrayErrorsKeepTheRowsWrittenBefore) {
  SafeArray rows = rowsOf(2);
  int16_t n = 0;
  EXPECT_EQ(errorOf([&] { q.SplitRows(u"aaaa bbbb cccc", rows, 4, n); }), kSubscript);
  EXPECT_EQ(textsOf(rows), (std::vector<Text>{u"aaaa", u" bbb"}));
  EXPECT_EQ(n, 0);

  // Width 0 takes nothing from the text: it ends when the rows run out.
  SafeArray three = rowsOf(3);
  n = 1;
  EXPECT_EQ(errorOf([&] { q.SplitRows(u"abc", three, 0, n); }), kSubscript);
  EXPECT_EQ(textsOf(three), (std::vector<Text>{u"", u"", u""}));
  EXPECT_EQ(n, 1);

  n = 4;  // clearing past the end fails too, after the rows that exist
  SafeArray two = rowsOf(2);
  EXPECT_EQ(errorOf([&] { q.SplitRows(u"abc", two, 5, n); }), kSubscript);
  EXPECT_EQ(textsOf(two), (std::vector<Text>{u"", u""}));

  SafeArray none, grid(VarType::String, {{1, 3}, {1, 3}});
  n = 0;
  EXPECT_EQ(errorOf([&] { q.SplitRows(u"abc", none, 5, n); }), kSubscript);
  EXPECT_EQ(errorOf([&] { q.SplitRows(u"abc", grid, 5, n); }), kSubscript);
  EXPECT_EQ(n, 0);

  EXPECT_EQ(errorOf([&] { q.SplitRows(u"abc", rows, INT16_MIN, n); }), kOverflow);
}

// ---------------------------------------------------------------- word helpers

TEST_F(WordsTest, LastWord) {
  struct Case {
    Text lin, expected;
  } cases[] = {
      {u"Via Roma 12", u"12"}, {u" Roma ", u" Roma "}, {u"Via Roma  ", u"Roma"},
      {u"Via ", u"Via "},      {u"", u""},             {u"a  ", u"a  "},
  };
  for (auto& c : cases) EXPECT_EQ(q.LastWord(c.lin), c.expected) << toUtf8(c.lin);
}

TEST_F(WordsTest, InvStrAddStopCompSpac) {
  struct Case {
    Variant s;
    Text inv, stop, single;
  } cases[] = {
      {u"abc", u"cba", u"abc.", u"abc"},
      {u" fine ", u" enif ", u"fine.", u"fine"},
      {u"fine.", u".enif", u"fine.", u"fine."},
      {u"  a   b  c ", u" c  b   a  ", u"a   b  c.", u"a b c"},
      {u"x", u"x", u"x.", u"x"},
      {u"", u"", u".", u""},
      {Variant(), u"", u".", u""},
      {12.5, u"5,21", u"12,5.", u"12,5"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(textForm(c.s)));
    EXPECT_EQ(q.InvStr(c.s), c.inv);
    EXPECT_EQ(q.AddStop(c.s), c.stop);
    EXPECT_EQ(q.CompSpac(c.s), c.single);
  }
  for (const Variant& bad : {Variant::null(), Variant::missing(), Variant(SafeArray())}) {
    const int32_t expected = bad.isNull() ? kInvalidNull : kTypeMismatch;
    EXPECT_EQ(errorOf([&] { q.InvStr(bad); }), expected);
    EXPECT_EQ(errorOf([&] { q.AddStop(bad); }), expected);
    EXPECT_EQ(errorOf([&] { q.CompSpac(bad); }), expected);
  }
  EXPECT_EQ(q.InvStr(Text(32767, u'a')).size(), 32767u);
  EXPECT_EQ(errorOf([&] { q.InvStr(Text(32768, u'a')); }), kOverflow);
}

TEST_F(WordsTest, Capital) {
  struct Case {
    Text s, expected;
  } cases[] = {
      {u"mARIO rossi", u"Mario rossi"}, {u"", u""}, {u"èlla", u"Èlla"},
      {u"ÀNGELO", u"Àngelo"},          {u" ab", u" ab"}, {u"1ABC", u"1abc"},
      {u"\u0192A", u"\u0191a"},          // the hooked f of code 131 has a capital
      {u"a\u0191", u"A\u0192"},
      {u"\u03ACΛΦΑ", u"\u0386λφα"},      // Greek vowels with an accent
  };
  for (auto& c : cases) {
    EXPECT_EQ(q.Capital(c.s), c.expected) << toUtf8(c.s);
    EXPECT_EQ(q.Capital(c.s, true), c.expected) << toUtf8(c.s);
  }
}

// ---------------------------------------------------------------- by name

TEST_F(WordsTest, ByNameFillsTheArraysAndTheRowCount) {
  std::vector<Variant> parse = {u"a bc", vectorOf(3), vectorOf(3)};
  EXPECT_EQ(dispatch::call(q, u"ParseWord", parse), Variant(int32_t{2}));
  EXPECT_EQ(parse[1].array().at(2).text(), u"bc");
  EXPECT_EQ(parse[2].array().at(2), Variant(int32_t{3}));

  std::vector<Variant> split = {u"uno due tre", rowsOf(3), int16_t{7}, int16_t{0}, true};
  dispatch::call(q, u"SplitRows", split);
  EXPECT_EQ(textsOf(split[1].array()), (std::vector<Text>{u"uno", u"due tre", u"x"}));
  EXPECT_EQ(split[3], Variant(int16_t{2}));

  std::vector<Variant> justify = {u"aa bb cc dd", int32_t{15}};
  EXPECT_EQ(dispatch::call(q, u"Giustif", justify), Variant(u"aa   bb cc   dd"));
  std::vector<Variant> capital = {u"èlla"};
  EXPECT_EQ(dispatch::call(q, u"Capital", capital), Variant(u"Èlla"));
}

}  // namespace
}  // namespace qor
