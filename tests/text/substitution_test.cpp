/*
 * Checks the text replacement and cleaning members of Cl_QOR, along with the free function NoNul,
 * against exact expected texts. The tests that cover many inputs walk a table of cases, while
 * errorOf turns a raised error into a code that can be compared. Calls made directly on the object
 * are joined by a few through dispatch::call, which show the values filled in for omitted
 * arguments and the write-back into the argument list. Two limits recur: positions and lengths
 * stop at 32767, and Null, Missing and arrays have their own outcome in different members.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"
#include "text/cleaning.h"

namespace qor {
namespace {

using qor::test::errorOf;

using namespace std::string_literals;
using V = Variant;

// Apo_No puts this character in place of an apostrophe, and Apo_Yes turns it back.
constexpr char16_t kGrave = u'`';
// The placeholder of Apo_Dup: a section sign already in the text comes out as two apostrophes when
// the text holds an apostrophe too.
const Text kSection = u"\u00A7";

// GoogleTest builds a new fixture for each test, so nothing done to the object in one test reaches
// another.
class Substitution : public test::ItalianTest {
 protected:
  Cl_QOR o;
};

// ---------------------------------------------------------------- SostChar

struct SostCharCase {
  // The rows fill these by position and all four are texts, so a changed order would still
  // compile.
  Text s, c1, c2, expected;
};

// A character found at place k of C1 becomes the character at place k of C2. In the long row 2 is
// at index 2 and gives c, the euro sign is first listed at index 10 and gives x, and 9 gives j.
TEST_F(Substitution, SostCharTranslatesByPosition) {
  const std::vector<SostCharCase> cases = {
      {u"abcabc", u"ab", u"xy", u"xycxyc"},
      {u"abcabc", u"abc", u"x", u"xx"},            // listed beyond C2: deleted
      {u"abc", u"a", u"xy", u"abc"},               // C2 longer than C1: unchanged
      {u"abab", u"aa", u"xy", u"xbxb"},            // the first listing wins
      {u"", u"a", u"b", u""},
      {u"a-b c", u" -", u"", u"abc"},
      // Long lists, outside Latin-1 too, with a repeated listing.
      {u"2\u20AC9\u0100", u"0123456789\u20AC\u20AC", u"abcdefghijxy", u"cxj\u0100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(o.SostChar(c.s, c.c1, c.c2), c.expected) << toUtf8(c.s);
  }
}

// ---------------------------------------------------------------- SostLoChar, SostHiChar

struct RangeCase {
  Text s, nuovo, expected;
};

// Codes 0 to 31 are replaced, 127 is not. Nuovo counts when it is one character or empty, which
// deletes; two characters leave the text as it was.
TEST_F(Substitution, SostLoCharReplacesControlCharacters) {
  const std::vector<RangeCase> cases = {
      {u"a\tb\r", u".", u"a.b."},
      {u"a\tb\r", u"", u"ab"},
      {u"a\tb\r", u"--", u"a\tb\r"},
      {u"\0x\x1F y"s, u"_", u"_x_ y"},
      {u"a\x05\x1F", u"\x03", u"a\x03\x03"},  // Nuovo itself a control character
      {u"\u00E9\x7F", u".", u"\u00E9\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(o.SostLoChar(c.s, c.nuovo), c.expected);
  // Without a second argument the replacement is a dot.
  EXPECT_EQ(o.SostLoChar(u"a\nb"), u"a.b");
}

// The range is that of the code page, not of Unicode: the euro sign is U+20AC but has code 128 in
// Windows-1252, so it is replaced.
TEST_F(Substitution, SostHiCharReplacesCodes128To255) {
  const std::vector<RangeCase> cases = {
      {u"perch\u00E9", u".", u"perch."},
      {u"\u20AC 5\u00B0 \u00FF", u"*", u"* 5* *"},
      {u"\u00E0\u00A7x", u"", u"x"},
      {u"\u00E0", u"ab", u"\u00E0"},
      {u"\u00E0\u0100", u"\u00E9", u"\u00E9\u0100"},  // U+0100 has no code
      {u"a\x7F", u".", u"a\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(o.SostHiChar(c.s, c.nuovo), c.expected);
  EXPECT_EQ(o.SostHiChar(u"citt\u00E0"), u"citt.");
}

// ---------------------------------------------------------------- SostWord

struct SostWordCase {
  Variant s;
  Text find, repl;
  // Start is the number of the first occurrence to replace, not a character position; max limits
  // the replacements, with 0 or less for no limit. Start 2 and max 2 turn a-a-a-a into a-b-b-a.
  int16_t start, max;
  Text expected;
};

// The search goes on after the inserted text: in aaa the pair at 1 becomes b, the single a left is
// no match, and the result is ba. Null and Empty give an empty text, not an error.
TEST_F(Substitution, SostWordReplacesOccurrences) {
  const std::vector<SostWordCase> cases = {
      {V(u"a-a-a-a"), u"a", u"b", 2, 2, u"a-b-b-a"},
      {V(u"aaa"), u"a", u"aa", 1, 0, u"aaaaaa"},  // inserted text not searched again
      {V(u"aaaa"), u"aa", u"b", 1, 0, u"bb"},     // no overlap
      {V(u"aaa"), u"aa", u"b", 1, 0, u"ba"},
      {V(u"a-a"), u"a", u"b", 3, 0, u"a-a"},      // too few occurrences to skip
      {V(u"a-a-a"), u"a", u"", 0, -1, u"--"},     // start below 1, no limit
      {V(u"x-x-x"), u"x", u"yy", 1, 2, u"yy-yy-x"},
      {V(u"Abc"), u"a", u"z", 1, 0, u"Abc"},      // case-sensitive
      {V(u"abc"), u"", u"z", 1, 0, u"abc"},       // the empty text is not replaced
      {V(int32_t{1001}), u"0", u"x", 1, 0, u"1xx1"},
      {Variant::null(), u"a", u"b", 1, 0, u""},
      {Variant(), u"a", u"b", 1, 0, u""},
  };
  for (const auto& c : cases) {
    const Variant r = o.SostWord(c.s, c.find, c.repl, c.start, c.max);
    ASSERT_TRUE(r.isText());
    EXPECT_EQ(r.text(), c.expected) << toUtf8(c.find) << " -> " << toUtf8(c.repl);
  }
}

TEST_F(Substitution, SostWordPositionsAreSixteenBit) {
  // An a appended to this stands at 32767, the highest position a signed 16-bit number holds. In
  // the growing text further down, the first a becomes 8 characters, so the second moves to 8 +
  // 32760 + 1 = 32769.
  const Text x(32766, u'x');
  // Found at 32767; the next search would start at 32768.
  EXPECT_EQ(errorOf([&] { o.SostWord(V(x + u"a"), u"a", u"b"); }), kOverflow);
  // An empty replacement lets the next search start at 32767 itself, which is still in range.
  EXPECT_EQ(o.SostWord(V(x + u"a"), u"a", u"").text(), x);
  // An occurrence beyond 32767.
  EXPECT_EQ(errorOf([&] { o.SostWord(V(x + u"xa"), u"a", u"b"); }), kOverflow);
  // Also when it is only looked for after the last allowed replacement.
  EXPECT_EQ(errorOf([&] { o.SostWord(V(u"a" + x + u"a"), u"a", u"b", 1, 1); }), kOverflow);
  // A text growing past 32767 moves the next occurrence out of range.
  EXPECT_EQ(errorOf([&] { o.SostWord(V(u"a" + Text(32760, u'x') + u"a"), u"a", u"12345678"); }),
            kOverflow);
  // Long texts are fine while every position stays in range.
  const Text tail(40000, u'x');
  // The tail holds no a, so the last position used is 2, where the final search starts.
  EXPECT_EQ(o.SostWord(V(u"a" + tail), u"a", u"b").text(), u"b" + tail);
}

// ---------------------------------------------------------------- apostrophes

TEST_F(Substitution, ApostropheMembers) {
  // The s suffix makes the first operand a string; adding a character to a bare literal would be
  // pointer arithmetic.
  const Text grave = u"d"s + kGrave + u"Italia";
  EXPECT_EQ(o.Apo_No(u"d'Italia"), grave);
  EXPECT_EQ(o.Apo_Yes(V(grave)), u"d'Italia");
  EXPECT_EQ(o.Apo_Fix(V(u"d'Italia")), u"d''Italia");
  EXPECT_EQ(o.Apo_No(u""), u"");
  EXPECT_EQ(o.Apo_Yes(Variant::null()), u"");
  EXPECT_EQ(o.Apo_Fix(Variant::null()), u"");
  EXPECT_EQ(o.Apo_Fix(V(1.5)), u"1,5");
}

// A lone section sign comes back unchanged, so the placeholder shows its effect only beside an
// apostrophe. The argument is read again after the call to see that it was not altered.
TEST_F(Substitution, ApoDupDoublesThroughThePlaceholder) {
  const std::vector<std::pair<Text, Text>> cases = {
      {u"l'uomo", u"l''uomo"},
      {kSection + u" l'a", u"'' l''a"},
      {kSection, kSection},
      {u"''", u"''''"},
      {u"", u""},
  };
  for (const auto& [in, expected] : cases) {
    Variant s(in);
    EXPECT_EQ(o.Apo_Dup(s), expected);
    EXPECT_EQ(s.text(), in);
  }
  // Null is an error here, while Apo_Yes and Apo_Fix give an empty text for it.
  EXPECT_EQ(errorOf([&] { o.Apo_Dup(Variant::null()); }), kInvalidNull);
}

TEST_F(Substitution, LongTextsOverflow) {
  // All apostrophes, so that Apo_Fix returns 65534 characters: the limit is on the text passed in,
  // not on the result.
  const Text ok(32767, u'\'');
  const Text tooLong(32768, u'a');
  EXPECT_EQ(o.Apo_No(ok).size(), ok.size());
  EXPECT_EQ(o.Apo_Fix(V(ok)).size(), 2 * ok.size());
  EXPECT_EQ(errorOf([&] { o.Apo_No(tooLong); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.Apo_Yes(V(tooLong)); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.Apo_Fix(V(tooLong)); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.NoChar(tooLong, u"a"); }), kOverflow);
  // The limit holds for the text to find as well, even when the text searched has one character.
  EXPECT_EQ(errorOf([&] { o.SostWord(V(u"a"), tooLong, u"b"); }), kOverflow);
}

TEST_F(Substitution, VariantsThatHaveNoText) {
  const Variant kinds[] = {Variant::missing(), Variant(SafeArray::vector(0, {V(u"a")}))};
  for (const Variant& v : kinds) {
    EXPECT_EQ(errorOf([&] { o.Apo_Yes(v); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { o.Apo_Fix(v); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { o.Apo_Dup(v); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { o.SostWord(v, u"a", u"b"); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { NoNul(v); }), kTypeMismatch);
  }
}

// ---------------------------------------------------------------- cleaning

TEST_F(Substitution, DroppingAndDoubling) {
  EXPECT_EQ(o.NoChar(u"a-b-c", u"-"), u"abc");
  // The character to drop must be exactly one; two or none leave the text alone.
  EXPECT_EQ(o.NoChar(u"a-b-c", u"--"), u"a-b-c");
  EXPECT_EQ(o.NoChar(u"a-b-c", u""), u"a-b-c");
  EXPECT_EQ(o.NoPunt(u"1.234.567,8"), u"1234567,8");
  EXPECT_EQ(o.FixAmper(u"Salva & Esci"), u"Salva && Esci");
  // Ampersands already doubled are doubled again, so a second call on the same text is not
  // harmless.
  EXPECT_EQ(o.FixAmper(u"&&"), u"&&&&");
}

// The argument is left trimmed of spaces at both ends, while the result is also cut at the first
// NUL and trimmed again. In the second text the final NUL shields the space before it from the
// first trim, and the result still loses it.
TEST_F(Substitution, NoTrailTrimsInPlaceAndCutsAtNul) {
  // The s suffix keeps what follows the NUL; a plain literal would end at abc.
  Text a = u" abc\0xyz  "s;
  EXPECT_EQ(o.NoTrail(a), u"abc");
  EXPECT_EQ(a, u"abc\0xyz"s);

  Text b = u"  ab \0"s;
  EXPECT_EQ(o.NoTrail(b), u"ab");
  EXPECT_EQ(b, u"ab \0"s);

  Text c = u" \tx ";
  EXPECT_EQ(o.NoTrail(c), u"\tx");
  EXPECT_EQ(c, u"\tx");
}

TEST_F(Substitution, NoTrailWritesBackThroughTheDispatcher) {
  std::vector<Variant> args = {V(u" abc\0xyz  "s)};
  const Variant r = dispatch::call(o, u"NoTrail", args);
  EXPECT_EQ(r.text(), u"abc");
  EXPECT_EQ(args[0].text(), u"abc\0xyz"s);
}

TEST_F(Substitution, DispatcherDefaults) {
  std::vector<Variant> word = {V(u"a-a-a"), V(u"a"), V(u"b")};
  EXPECT_EQ(dispatch::call(o, u"SostWord", word).text(), u"b-b-b");
  std::vector<Variant> lo = {V(u"a\tb")};
  EXPECT_EQ(dispatch::call(o, u"SostLoChar", lo).text(), u"a.b");
  // The Integer argument must come back as an Integer, since as reads that exact type.
  std::vector<Variant> up = {V(int16_t{97})};
  EXPECT_EQ(dispatch::call(o, u"UpAscii", up).as<int16_t>(), 65);
}

// A NUL and its successor go as a pair, whatever the successor is. Of three NULs before xy, the
// third takes the x with it.
TEST_F(Substitution, NoNulDropsTheCharacterAfterEachNul) {
  const std::vector<std::pair<Text, Text>> cases = {
      {u"ab\0\0cd"s, u"abcd"},
      {u"ab\0cd"s, u"abd"},
      {u"ab\0"s, u"ab"},
      {u"\0\0\0xy"s, u"y"},
      {u"", u""},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(NoNul(V(in)), expected);
  EXPECT_EQ(NoNul(Variant::null()), u"");
}

// ---------------------------------------------------------------- inventories and codes

TEST_F(Substitution, LettereAndNumeri) {
  // The result has one place per letter of the alphabet, filled if the letter occurs in either
  // case: 15 places up to O and 11 blanks make 26. Numeri does the same with ten places, and both
  // return an empty text for an empty one.
  EXPECT_EQ(o.Lettere(u"Ciao"), u"A C     I     O" + Text(11, u' '));
  EXPECT_EQ(o.Lettere(u"The quick brown fox jumps over the lazy dog"),
            u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(o.Lettere(u"\u00E0\u00C8 1"), Text(26, u' '));  // accented letters ignored
  EXPECT_EQ(o.Lettere(u""), u"");
  EXPECT_EQ(o.Numeri(u"2024"), u"0 2 4" + Text(5, u' '));
  EXPECT_EQ(o.Numeri(u"abc"), Text(10, u' '));
  EXPECT_EQ(o.Numeri(u""), u"");
}

// Letters move by 32 within plain A to Z; the neighbours 123 and 64 and the accented codes 224 and
// 192 mark the edges.
TEST_F(Substitution, CaseOfAsciiCodes) {
  const std::vector<std::pair<int16_t, int16_t>> up = {
      {97, 65}, {122, 90}, {65, 65}, {123, 123}, {224, 224}, {-97, -97}};
  for (auto [in, out] : up) EXPECT_EQ(o.UpAscii(in), out) << in;
  const std::vector<std::pair<int16_t, int16_t>> lo = {
      {90, 122}, {65, 97}, {97, 97}, {64, 64}, {192, 192}};
  for (auto [in, out] : lo) EXPECT_EQ(o.LoAscii(in), out) << in;
}

// A text that is not numeric as a whole loses everything but digits, so the E of 1E5 survives
// where the letters of abc do not.
TEST_F(Substitution, SoloCifreKeepsDigits) {
  const std::vector<std::pair<Text, Text>> cases = {
      {u"Tel. 12/34", u"1234"},
      {u"-1.234,50", u"123450"},
      {u"  ", u""},
      {u"", u""},
      {u"1E5", u"1E5"},  // numeric as a whole: only separators and signs go
      {u"abc", u""},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(o.SoloCifre(in), expected);
}

// ---------------------------------------------------------------- unusual characters

TEST_F(Substitution, UnusualCharactersPassThrough) {
  // A NUL, a lone surrogate and a character the code page lacks.
  const Text odd = u"\0\xD800\u0100"s;
  const Text s = u"a" + odd + u"'&.";
  EXPECT_EQ(o.SostChar(s, u"a", u"b"), u"b" + odd + u"'&.");
  EXPECT_EQ(o.SostWord(V(s), u"a", u"bc").text(), u"bc" + odd + u"'&.");
  EXPECT_EQ(o.Apo_Fix(V(s)), u"a" + odd + u"''&.");
  EXPECT_EQ(o.Apo_Dup(V(s)), u"a" + odd + u"''&.");
  EXPECT_EQ(o.FixAmper(s), u"a" + odd + u"'&&.");
  EXPECT_EQ(o.NoPunt(s), u"a" + odd + u"'&");
  EXPECT_EQ(o.SostHiChar(s), s);
  // The NUL is the one control character here, so it alone is deleted.
  EXPECT_EQ(o.SostLoChar(s, u""), u"a\xD800\u0100'&.");
}

}  // namespace
}  // namespace qor
