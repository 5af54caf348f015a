// Pipe record fields: reading, replacing, locating, counting and searching
// fields, with one-character and longer separators, the sentinel rule of the
// counting members, the errors, and the linear walks checked against a plain
// transcription of the field-by-field reading on random records.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

class PipeFieldsTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

// n fields "f1|f2|...|fn", with a trailing separator when asked.
Text recordOf(int n, bool trailing, const Text& sep = u"|") {
  Text t;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) t += sep;
    t += u"f" + longText(i);
  }
  if (trailing) t += sep;
  return t;
}

// ---------------------------------------------------------------- reading

TEST_F(PipeFieldsTest, GetPipeStrReadsFieldsByNumber) {
  struct Case {
    Text row;
    int16_t pos;
    Text sep;
    bool trimmed;
    Text expected;
  } cases[] = {
      {u"a|b|c", 1, u"|", false, u"a"},
      {u"a|b|c", 3, u"|", false, u"c"},
      {u"a|b|c", 4, u"|", false, u""},  // past the last field
      {u"a|b|c", 9, u"|", false, u""},
      {u"a|b|c", 0, u"|", false, u""},
      {u"a|b|c|", 3, u"|", false, u"c"},
      {u"a|b|c|", 4, u"|", false, u""},  // a trailing separator opens no field
      {u"a||c", 2, u"|", false, u""},
      {u" a | b ", 2, u"|", false, u" b "},
      {u" a | b ", 2, u"|", true, u"b"},
      {u"\ta\t|b", 1, u"|", true, u"\ta\t"},  // trimming takes spaces only
      {u"", 1, u"|", false, u""},
      {u"", 5, u"|", true, u""},
      {u"08:30", 1, u":", false, u"08"},
      {u"08:30", 2, u":", false, u"30"},
      {u"HKEY\\Software\\Qor", 3, u"\\", false, u"Qor"},
      // A longer separator: the next field starts one character after the
      // separator begins, so it is led by the separator's second character.
      {u"a::b::c", 1, u"::", false, u"a"},
      {u"a::b::c", 2, u"::", false, u":b"},
      {u"a::b::c", 3, u"::", false, u":c"},
      {u"a::b::c", 4, u"::", false, u""},
      {u"a:::b", 2, u"::", false, u""},  // overlapping separators
      {u"a:::b", 3, u"::", false, u":b"},
      // The padding repeats the separator's first character only: "|x"
      // never forms past the record, and the field read last stays.
      {u"a|xb", 2, u"|x", false, u"a"},
      {u"a|xb|x", 2, u"|x", false, u"xb"},
      {u"a|xb|x", 3, u"|x", false, u"xb"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" #" + longText(c.pos) + u" " + c.sep));
    EXPECT_EQ(q.GetPipeStr(c.row, c.pos, c.sep, c.trimmed), c.expected);
  }
  EXPECT_EQ(q.GetPipeStr(u"x|y", 2), u"y");  // "|" when Sep is left out
}

TEST_F(PipeFieldsTest, GetPipeStrFailsForNegativeFieldsEmptySeparatorAnd32767) {
  EXPECT_EQ(errorOf([&] { q.GetPipeStr(u"a|b", -1); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.GetPipeStr(u"a|b", 1, u""); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.GetPipeStr(u"a|b", 0, u""); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.GetPipeStr(u"a|b", 32767); }), kOverflow);
  EXPECT_EQ(q.GetPipeStr(recordOf(32766, false), 32766), u"f32766");
  EXPECT_EQ(errorOf([&] { q.GetPipeNumber(u"1|2", -2); }), kInvalidCall);
}

TEST_F(PipeFieldsTest, GetPipeNumberReadsTheTrimmedField) {
  struct Case {
    Text row;
    int16_t pos;
    Text sep;
    double expected;
  } cases[] = {
      {u"x| 12,5 |y", 2, u"|", 12.5}, {u"x||y", 2, u"|", 0},       {u"x|y", 7, u"|", 0},
      {u"x|abc|y", 2, u"|", 0},       {u"1.234,5;7", 1, u";", 1234.5}, {u"x|12abc", 2, u"|", 12},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row));
    EXPECT_EQ(q.GetPipeNumber(c.row, c.pos, c.sep), c.expected);
  }
}

TEST_F(PipeFieldsTest, PipeBeginAndPipeEndCountOnPastTheEnd) {
  struct Case {
    Text row;
    int16_t pos;
    Text sep;
    int32_t begin, end;
  } cases[] = {
      {u"ab|cd|ef", 0, u"|", 1, 0},  {u"ab|cd|ef", 1, u"|", 1, 3},
      {u"ab|cd|ef", 2, u"|", 4, 6},  {u"ab|cd|ef", 3, u"|", 7, 9},
      {u"ab|cd|ef", 4, u"|", 10, 10}, {u"ab|cd|ef", 6, u"|", 12, 12},
      {u"ab|", 2, u"|", 4, 4},       {u"", 3, u"|", 3, 3},
      {u"ab::cd", 2, u"::", 4, 7},   {u"ab::cd", 3, u"::", 8, 8},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" #" + longText(c.pos)));
    EXPECT_EQ(q.PipeBegin(c.row, c.pos, c.sep), c.begin);
    EXPECT_EQ(q.PipeEnd(c.row, c.pos, c.sep), c.end);
  }
  EXPECT_EQ(errorOf([&] { q.PipeBegin(u"a", -1); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.PipeEnd(u"a", 1, u""); }), kInvalidCall);
}

// ---------------------------------------------------------------- replacing

TEST_F(PipeFieldsTest, SostPipeStrReplacesTheFieldAndEndsWithTheSeparator) {
  struct Case {
    Text row;
    int16_t pos;
    Text newStr, sep, expected;
    int16_t posAfter;
  } cases[] = {
      {u"a|b|c|", 2, u"XX", u"|", u"a|XX|c|", 2},
      {u"a|b|c", 3, u"Z", u"|", u"a|b|Z|", 3},
      {u"a|b|", 5, u"Z", u"|", u"a|b|Z|", 5},  // no empty fields are added
      {u"a|b", 5, u"Z", u"|", u"a|bZ|", 5},    // joins the last field
      {u"a|b", 0, u"X", u"|", u"X|b|", 1},     // the caller's Pos is raised to 1
      {u"a|b", -7, u"X", u"|", u"X|b|", 1},
      {u"", 1, u"X", u"|", u"X|", 1},
      {u"a|b", 2, u"", u"|", u"a|", 2},
      {u"a;b;c", 2, u"Q", u";", u"a;Q;c;", 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" #" + longText(c.pos)));
    int16_t pos = c.pos;
    EXPECT_EQ(q.SostPipeStr(c.row, pos, c.newStr, c.sep), c.expected);
    EXPECT_EQ(pos, c.posAfter);
  }
  int16_t pos = 0;
  EXPECT_EQ(errorOf([&] { q.SostPipeStr(u"a", pos, u"b", u""); }), kInvalidCall);
  EXPECT_EQ(pos, 1);  // the write-back is made before the failure
}

TEST_F(PipeFieldsTest, PutPipeStrOverwritesWithinTheFieldWidth) {
  struct Case {
    Text row;
    int16_t pos;
    Text newStr, expected;
  } cases[] = {
      {u"abc|def|", 2, u"X", u"abc|Xef|"},   {u"abc|def|", 2, u"WXYZ", u"abc|WXY|"},
      {u"abc|def|", 1, u"12", u"12c|def|"},  {u"abc|def|", 0, u"9", u"9bc|def|"},
      {u"abc|def|", -3, u"9", u"9bc|def|"},  {u"a||b|", 2, u"X", u"a||b|"},  // no width
      {u"abc|def", 1, u"", u"abc|def"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" #" + longText(c.pos)));
    EXPECT_EQ(q.PutPipeStr(c.row, c.pos, c.newStr), c.expected);
  }
  // The field must be closed by a separator.
  EXPECT_EQ(errorOf([&] { q.PutPipeStr(u"abc|def", 2, u"X"); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.PutPipeStr(u"abc|def|", 3, u"X"); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.PutPipeStr(u"", 1, u"X"); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.PutPipeStr(u"a|", 1, u"X", u""); }), kInvalidCall);
}

TEST_F(PipeFieldsTest, PipeSostReplacesAnExistingFieldKeepingItsWidthOnRequest) {
  struct Case {
    Text row;
    int16_t pos;
    Text newStr, sep;
    bool keepWidth;
    Text expected;
  } cases[] = {
      {u"a|  12|x", 2, u"7", u"|", true, u"a|   7|x"},  // right-aligned stays right
      {u"a|bbb|x", 2, u"yy", u"|", true, u"a|yy |x"},
      {u"a|bbb|x", 2, u"yy", u"|", false, u"a|yy|x"},
      {u"a|bb|x", 2, u" long ", u"|", true, u"a|lo|x"},  // trimmed, then cut
      {u"a|b|c", 4, u"Z", u"|", false, u"a|b|c"},       // fewer fields: unchanged
      {u"a|b|c", 0, u"Z", u"|", false, u"a|b|c"},
      {u"a|b|c", 3, u"Z", u"|", false, u"a|b|Z|"},  // the last field gets its separator
      {u"a|b|c|", 3, u"Z", u"|", false, u"a|b|Z|"},
      {u"a|b|c", 1, u"Z", u"|", false, u"Z|b|c"},
      {u"a||c", 2, u"Z", u"|", true, u"a||c"},  // an empty field has no width
      {u"", 1, u"Z", u"|", false, u"Z|"},
      // A longer separator stays whole between the fields.
      {u"a::b::c", 2, u"V", u"::", false, u"a::V::c"},
      {u"a::b::c", 3, u"V", u"::", false, u"a::b::V::"},
      {u"a::bbb::c", 2, u"V", u"::", true, u"a::V  ::c"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" #" + longText(c.pos)));
    EXPECT_EQ(q.PipeSost(c.row, c.pos, c.newStr, c.sep, c.keepWidth), c.expected);
  }
  EXPECT_EQ(errorOf([&] { q.PipeSost(u"a|b", 1, u"x", u""); }), kInvalidCall);
}

// ---------------------------------------------------------------- counting and searching

TEST_F(PipeFieldsTest, PipeCountStopsAtTheSentinel) {
  struct Case {
    Text row, sep;
    int32_t expected;
  } cases[] = {
      {u"a|b|c", u"|", 3},
      {u"a|b|c|", u"|", 3},
      {u"", u"|", 1},  // one empty field
      {u"|", u"|", 1},
      {u"||", u"|", 2},
      {u" | ", u"|", 2},
      {u"a|@#@#@#@#@#|b", u"|", 1},   // a field equal to the sentinel ends the count
      {u"a| @#@#@#@#@#|b", u"|", 3},  // not trimmed
      {u"a@§#§#§#§#§#@b", u"@", 1},
      {u"a|§#§#§#§#§#|b", u"|", 3},  // "§" stands in only when the separator is "@"
      {u"a#@°@°@°@°@°#b", u"#", 1},
      {u"a::b", u"::", 2},
      {u"a::b::", u"::", 2},
      {u"", u"::", 1},
      {u"a|xb|xc", u"|x", 3},
      {u"@#@#@#@#@#@#", u"@#", 6},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" " + c.sep));
    EXPECT_EQ(q.PipeCount(c.row, c.sep), c.expected);
  }
  EXPECT_EQ(q.PipeCount(recordOf(32765, true)), 32765);
  EXPECT_EQ(errorOf([&] { q.PipeCount(recordOf(32766, false)); }), kOverflow);
  EXPECT_EQ(errorOf([&] { q.PipeCount(recordOf(40000, true, u"::"), u"::"); }), kOverflow);
  EXPECT_EQ(errorOf([&] { q.PipeCount(u"a", u""); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.PipeCount(u"", u""); }), kInvalidCall);
}

TEST_F(PipeFieldsTest, PipeQualeFindsTheFirstEqualField) {
  struct Case {
    Text row, wanted, sep;
    bool trim;
    int32_t expected;
  } cases[] = {
      {u"a|b|c", u"b", u"|", false, 2},
      {u"a|b|c", u"z", u"|", false, 0},
      {u"a| b |c", u"b", u"|", false, 0},
      {u"a| b |c", u"b", u"|", true, 2},
      {u"a|b|b", u"b", u"|", false, 2},
      {u"a|b|", u"", u"|", false, 0},  // the trailing separator opens no field
      {u"a||b", u"", u"|", false, 2},
      {u"", u"", u"|", false, 1},
      {u"a|B", u"b", u"|", false, 0},                 // case-sensitive
      {u"a|@#@#@#@#@#|b", u"b", u"|", false, 0},      // the sentinel ends the search
      {u"a| @#@#@#@#@# |b", u"b", u"|", true, 0},     // trimmed, it is the sentinel
      {u"a| @#@#@#@#@# |b", u"b", u"|", false, 3},
      {u"a|b", u"@#@#@#@#@#", u"|", false, 3},        // the sentinel field is compared too
      {u"a::b::c", u":b", u"::", false, 2},           // fields as GetPipeStr reads them
      {u"a::b::c", u":c", u"::", false, 3},
      {u"a::b::c", u"@#@#@#@#@#", u"::", false, 4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" ? " + c.wanted));
    EXPECT_EQ(q.PipeQuale(c.row, c.wanted, c.sep, c.trim), c.expected);
  }
  EXPECT_EQ(q.PipeQuale(recordOf(32765, true), u"f32765"), 32765);
  EXPECT_EQ(errorOf([&] { q.PipeQuale(recordOf(32766, true), u"zz"); }), kOverflow);
  EXPECT_EQ(errorOf([&] { q.PipeQuale(u"a", u"a", u""); }), kInvalidCall);
}

TEST_F(PipeFieldsTest, PipeDoveGivesTheStartOrA16BitZero) {
  struct Case {
    Text row;
    int16_t pos;
    Text sep;
    Variant expected;
  } cases[] = {
      {u"ab|cd|ef", 1, u"|", int32_t{1}},  {u"ab|cd|ef", 2, u"|", int32_t{4}},
      {u"ab|cd|ef", 3, u"|", int32_t{7}},  {u"ab|cd|ef", 4, u"|", int16_t{0}},  // no separator
      {u"ab|cd|ef", 0, u"|", int32_t{1}},  {u"ab|cd|ef", -5, u"|", int32_t{1}},
      {u"ab|", 2, u"|", int32_t{0}},       // the empty last field begins past the end
      {u"", 1, u"|", int32_t{0}},          {u"ab::cd", 2, u"::", int32_t{4}},
      {u"ab::cd", 3, u"::", int16_t{0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" #" + longText(c.pos)));
    EXPECT_EQ(q.PipeDove(c.row, c.pos, c.sep), c.expected);
  }
  EXPECT_EQ(errorOf([&] { q.PipeDove(u"a|b", 2, u""); }), kInvalidCall);
}

TEST_F(PipeFieldsTest, PipeInStrPosGivesTheFieldHoldingTheFirstMatch) {
  struct Case {
    Text row, wanted;
    int32_t start;
    int32_t expected;
  } cases[] = {
      {u"alfa|beta|gamma|", u"et", 1, 2},
      {u"alfa|beta|gamma|", u"mm", 1, 3},
      {u"alfa|beta|gamma|", u"zz", 1, 0},
      {u"alfa|beta|gamma|", u"mm", 6, 2},  // fields counted from InStart
      {u"alfa|beta|gamma|", u"al", 0, 1},
      {u"alfa|beta|gamma|", u"al", 99, 0},
      {u"alfa|beta|gamma|", u"", 1, 0},
      {u"", u"a", 1, 0},
      {u"alfa|beta|gamma|", u"a|b", 1, 1},
      {u"q|ab|x|ab|y|", u"ab|y", 1, 2},  // an earlier field with the same text wins
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" ? " + c.wanted));
    EXPECT_EQ(q.PipeInStrPos(c.row, c.wanted, u"|", c.start), c.expected);
  }
  // A match in a last field without its separator.
  EXPECT_EQ(errorOf([&] { q.PipeInStrPos(u"alfa|beta", u"et"); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { q.PipeInStrPos(u"alfa|", u"al", u""); }), kInvalidCall);
  EXPECT_EQ(q.PipeInStrPos(u"alfa|", u"zz", u""), 0);
}

// ---------------------------------------------------------------- the walks against a transcription

// The field-by-field reading, written out as it reads: InStr over the padded
// copy, every field read from the start of the record. 1-based positions.
struct Transcription {
  static size_t inStr(size_t start, const Text& s, const Text& find) {
    if (start > s.size()) return 0;
    size_t p = s.find(find, start - 1);
    return p == Text::npos ? 0 : p + 1;
  }
  static Text getPipeStr(const Text& row, int pos, const Text& sep, bool trimmed) {
    Text w = row + Text(static_cast<size_t>(pos), sep[0]);
    size_t start = 1;
    Text f;
    for (int k = 1; k <= pos; ++k) {
      size_t e = inStr(start, w, sep);
      if (e > 0) {
        f = w.substr(start - 1, e - start);
        start = e + 1;
      }
    }
    return trimmed ? trim(f) : f;
  }
  // The start after `steps` steps over the record padded with pos characters.
  static size_t startAfter(const Text& row, int pos, const Text& sep, int steps) {
    Text w = row + Text(static_cast<size_t>(pos), sep[0]);
    size_t start = 1;
    for (int k = 1; k <= steps; ++k) {
      size_t e = inStr(start, w, sep);
      if (e > 0) start = e + 1;
    }
    return start;
  }
  static size_t pipeBegin(const Text& row, int pos, const Text& sep) {
    return startAfter(row, pos, sep, pos - 1);
  }
  static size_t pipeEnd(const Text& row, int pos, const Text& sep) {
    return startAfter(row, pos, sep, pos) - 1;
  }
  static Text sentinel(const Text& sep) {
    Text s;
    for (int i = 0; i < 5; ++i) {
      s += sep == u"@" ? u'§' : u'@';
      s += sep == u"#" ? u'°' : u'#';
    }
    return s;
  }
  static Text closed(const Text& base, const Text& sep) {
    bool ends = base.size() >= sep.size() && base.substr(base.size() - sep.size()) == sep;
    return ends ? base : base + sep;
  }
  // `mended`: the field that begins after the first character of the final
  // separator is the sentinel field, which a separator of several characters
  // needs; with one character it changes nothing.
  static bool pastFinal(const Text& s, const Text& w, int k, const Text& sep) {
    return pipeBegin(w, k, sep) > s.size() - sep.size() + 1;
  }
  static int pipeCount(const Text& base, const Text& sep, bool mended) {
    Text s = closed(base, sep), mark = sentinel(sep);
    Text w = s + mark + sep;
    int k = 1;
    while (getPipeStr(w, k, sep, false) != mark && !(mended && pastFinal(s, w, k, sep))) ++k;
    return k - 1;
  }
  static int pipeQuale(const Text& base, const Text& wanted, const Text& sep, bool trimmed,
                       bool mended) {
    Text s = closed(base, sep), mark = sentinel(sep);
    Text w = s + mark;
    auto read = [&](int k) {
      return mended && pastFinal(s, w, k, sep) ? mark : getPipeStr(w, k, sep, trimmed);
    };
    int k = 1;
    Text f = read(1);
    if (f == wanted) return 1;
    while (f != mark) {
      ++k;
      f = read(k);
      if (f == wanted) return k;
    }
    return 0;
  }
};

TEST_F(PipeFieldsTest, LinearWalksAgreeWithTheFieldByFieldReading) {
  std::mt19937 rng(20240611);
  const std::vector<Text> seps = {u"|", u":", u"@", u"#", u"\\", u"::", u"|x", u"@#", u":|:"};
  const std::vector<Text> pieces = {u"",  u"a", u" b ", u"cd", u"@#@#@#@#@#", u" @#@#@#@#@# ",
                                    u"§#§#§#§#§#", u"@°@°@°@°@°", u":", u"x", u"|", u"#"};
  for (int round = 0; round < 3000; ++round) {
    const Text& sep = seps[rng() % seps.size()];
    const int fields = static_cast<int>(rng() % 7);
    Text row;
    std::vector<Text> used;
    for (int i = 0; i < fields; ++i) {
      if (i > 0 || rng() % 4 == 0) row += rng() % 5 == 0 ? Text(1, sep[0]) : sep;
      const Text& p = pieces[rng() % pieces.size()];
      row += p;
      used.push_back(p);
    }
    if (rng() % 2) row += sep;
    SCOPED_TRACE(toUtf8(u"«" + row + u"» sep «" + sep + u"»"));
    const bool one = sep.size() == 1;

    for (int k = 0; k <= fields + 3; ++k) {
      const int16_t pos = static_cast<int16_t>(k);
      ASSERT_EQ(q.GetPipeStr(row, pos, sep, false), Transcription::getPipeStr(row, k, sep, false));
      ASSERT_EQ(q.GetPipeStr(row, pos, sep, true), Transcription::getPipeStr(row, k, sep, true));
      ASSERT_EQ(q.PipeBegin(row, pos, sep),
                static_cast<int32_t>(Transcription::pipeBegin(row, k, sep)));
      ASSERT_EQ(q.PipeEnd(row, pos, sep),
                static_cast<int32_t>(Transcription::pipeEnd(row, k, sep)));
    }
    const int count = Transcription::pipeCount(row, sep, true);
    ASSERT_EQ(q.PipeCount(row, sep), count);
    if (one) {
      ASSERT_EQ(Transcription::pipeCount(row, sep, false), count);
    }

    std::vector<Text> wanted = used;
    wanted.insert(wanted.end(), {u"zz", u"b", u"", Transcription::sentinel(sep)});
    for (const Text& w : wanted) {
      for (bool trimmed : {false, true}) {
        const int expected = Transcription::pipeQuale(row, w, sep, trimmed, true);
        ASSERT_EQ(q.PipeQuale(row, w, sep, trimmed), expected) << toUtf8(w);
        if (one) {
          ASSERT_EQ(Transcription::pipeQuale(row, w, sep, trimmed, false), expected);
        }
      }
    }
  }
}

// Texts of any content: control characters, lone surrogates, NULs.
TEST_F(PipeFieldsTest, OddTextsAreFieldsLikeAnyOther) {
  const Text row = Text(u"\0|\xD800|\r\n|", 7);
  EXPECT_EQ(q.PipeCount(row), 3);
  EXPECT_EQ(q.GetPipeStr(row, 1), Text(1, u'\0'));
  EXPECT_EQ(q.GetPipeStr(row, 2), Text(1, u'\xD800'));
  EXPECT_EQ(q.PipeQuale(row, u"\r\n"), 3);
  EXPECT_EQ(q.GetPipeStr(row, 2, Text(1, u'\xD800')), u"|\r\n|");
}

}  // namespace
}  // namespace qor
