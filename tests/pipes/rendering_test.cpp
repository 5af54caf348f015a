// Pipe records rendered for a person: numbered lines, lines beside a heading
// record's names, the list window, the write-back of Pipe2Rows, the errors,
// and the same members called by name.
#include <gtest/gtest.h>

#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

// Pipe2Rows ends its output with this line of 80 equals signs when the record has any text. A
// blank record gives no lines and no rule, and Pipe2STRows never adds one.
const Text kRule = Text(80, u'=') + u"\r\n";

class PipeRenderingTest : public test::ItalianTest {
 protected:
  // Declared before q because members are built in declaration order and destroyed in reverse, so
  // q is given a platform that already exists and outlives it. The Pipe2List tests read the
  // windows it recorded from lists.
  test::RecordingPlatform platform;
  Cl_QOR q{platform};
};

// Each line is the number right-aligned to four characters, a space, a colon, the trimmed field
// and "<". In "a::b" the second field starts one character after the separator begins and reads
// ":b", so its line shows two colons: the layout's own and the field's.
TEST_F(PipeRenderingTest, Pipe2RowsNumbersTrimmedFieldsAndClosesTheRecord) {
  struct Case {
    Text base, sep, expected, after;
  } cases[] = {
      {u"a| b |", u"|", u"   1 :a<\r\n   2 :b<\r\n" + kRule, u"a| b |"},
      {u"a|b", u"|", u"   1 :a<\r\n   2 :b<\r\n" + kRule, u"a|b|"},  // the caller's text closed
      {u"   ", u"|", u"", u"   "},                                   // left alone
      {u"", u"|", u"", u""},
      {u"|", u"|", u"   1 :<\r\n" + kRule, u"|"},
      {u"x;y", u";", u"   1 :x<\r\n   2 :y<\r\n" + kRule, u"x;y;"},
      {u"a|@#@#@#@#@#|b", u"|", u"   1 :a<\r\n" + kRule, u"a|@#@#@#@#@#|b|"},
      {u"a| @#@#@#@#@# |b", u"|", u"   1 :a<\r\n" + kRule, u"a| @#@#@#@#@# |b|"},  // trimmed
      {u"a::b", u"::", u"   1 :a<\r\n   2 ::b<\r\n" + kRule, u"a::b::"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.base));
    // Pipe2Rows writes the closed record back into its argument, so each case passes a copy and
    // checks that copy against after.
    Text base = c.base;
    EXPECT_EQ(q.Pipe2Rows(base, c.sep), c.expected);
    EXPECT_EQ(base, c.after);
  }
  Text many;
  for (int k = 1; k <= 10000; ++k) many += u"x|";
  const Text rows = q.Pipe2Rows(many);
  // Past four digits the number takes the room it needs.
  EXPECT_TRUE(rows.ends_with(u"\r\n9999 :x<\r\n10000 :x<\r\n" + kRule));
}

TEST_F(PipeRenderingTest, Pipe2RowsErrors) {
  Text base = u"a";
  EXPECT_EQ(errorOf([&] { q.Pipe2Rows(base, u""); }), kInvalidCall);
  // The empty separator is rejected before the write-back, so the text stays unclosed.
  EXPECT_EQ(base, u"a");
  Text wide;
  for (int k = 1; k <= 32766; ++k) wide += u"x|";
  // Dropping only the last separator makes the write-back visible: open equals wide again once
  // Pipe2Rows has closed it. With 32766 fields, the sentinel that ends the walk would be field
  // 32767, the number at which GetPipeStr overflows too.
  Text open = wide.substr(0, wide.size() - 1);
  EXPECT_EQ(errorOf([&] { q.Pipe2Rows(open); }), kOverflow);
  EXPECT_EQ(open, wide);  // the write-back was made before the failure
}

// Names are trimmed and padded to a common width, so "Nome" gets three spaces to match "Cognome".
// Without a heading the whole name column disappears.
TEST_F(PipeRenderingTest, Pipe2STRowsWithAndWithoutHeading) {
  struct Case {
    Text row, sep, head, expected;
  } cases[] = {
      {u"Rossi|Mario|", u"|", u"Cognome|Nome", u"    1|Cognome|Rossi<\r\n    2|Nome   |Mario<\r\n"},
      {u"a| b ", u"|", u"", u"    1|a<\r\n    2| b <\r\n"},  // fields untrimmed
      {u"", u"|", u"", u"    1|<\r\n"},
      {u"Rossi;Mario", u";", u" Cognome ;Nome", u"    1|Cognome|Rossi<\r\n    2|Nome   |Mario<\r\n"},
      {u"a|b|c", u"|", u"Uno", u"    1|Uno|a<\r\n    2|   |b<\r\n    3|   |c<\r\n"},  // fewer names
      {u"a", u"|", u"Uno|Due|Tre", u"    1|Uno|a<\r\n"},
      {u"a:b", u":", u"", u"    1|a<\r\n    2|b<\r\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.row + u" / " + c.head));
    EXPECT_EQ(q.Pipe2STRows(c.row, c.sep, c.head), c.expected);
  }
  EXPECT_EQ(q.Pipe2STRows(u"a", u"|", u"", u"ignored.ini"), u"    1|a<\r\n");
  EXPECT_EQ(errorOf([&] { q.Pipe2STRows(u"a", u""); }), kInvalidCall);
  // One name of 40000 characters is longer than a 16-bit integer can count (32767).
  EXPECT_EQ(errorOf([&] { q.Pipe2STRows(u"a", u"|", Text(40000, u'n')); }), kOverflow);
}

TEST_F(PipeRenderingTest, Pipe2ListShowsTheLinesInTheListWindow) {
  q.Pipe2List(u"Rossi|Mario|", u"|", u"Cognome|Nome");
  // An empty record still opens a window, since it counts as one empty field.
  q.Pipe2List(u"");
  ASSERT_EQ(platform.lists.size(), 2u);
  const auto& w = platform.lists[0];
  EXPECT_EQ(w.caption, u"Pipe2Rows");
  EXPECT_EQ(w.tag, u"Pipe2Rows");
  EXPECT_EQ(w.help, u"");
  EXPECT_EQ(w.lines, (std::vector<Text>{u"    1|Cognome|Rossi<", u"    2|Nome   |Mario<"}));
  EXPECT_EQ(platform.lists[1].lines, (std::vector<Text>{u"    1|<"}));
  EXPECT_EQ(errorOf([&] { q.Pipe2List(u"a", u""); }), kInvalidCall);
  EXPECT_EQ(platform.lists.size(), 2u);  // no window for a record that cannot be read
}

// Each field as Pipe2STRows renders it is the field GetPipeStr reads, also
// where a separator of several characters leaves the last field unclosed.
TEST_F(PipeRenderingTest, Pipe2STRowsReadsFieldsAsGetPipeStr) {
  const Text rows[] = {u"a|xb", u"a|xb|x", u"::a:::b:", u"x", u"|x|x|x", u"a|x|x"};
  for (const Text& row : rows) {
    for (const Text sep : {u"|", u"|x", u"::", u"x"}) {
      SCOPED_TRACE(toUtf8(row + u" " + sep));
      Text expected;
      const int32_t n = q.PipeCount(row, sep);
      for (int16_t k = 1; k <= n; ++k) {
        Variant number(k);
        expected += q.MettiADes(number, 5) + u"|" + q.GetPipeStr(row, k, sep) + u"<\r\n";
      }
      EXPECT_EQ(q.Pipe2STRows(row, sep), expected);
    }
  }
}

TEST_F(PipeRenderingTest, ByName) {
  std::vector<Variant> rows = {u"a|b"};
  EXPECT_EQ(dispatch::call(q, u"Pipe2Rows", rows), Variant(u"   1 :a<\r\n   2 :b<\r\n" + kRule));
  // The write-back also reaches the caller's argument vector when the member is called by name.
  EXPECT_EQ(rows[0], Variant(u"a|b|"));
  std::vector<Variant> named = {u"Rossi|Mario|", u"|", u"Cognome|Nome"};
  EXPECT_EQ(dispatch::call(q, u"Pipe2STRows", named),
            Variant(u"    1|Cognome|Rossi<\r\n    2|Nome   |Mario<\r\n"));
  std::vector<Variant> list = {u"a"};
  // Pipe2List yields no value, which dispatch reports as an empty Variant.
  EXPECT_TRUE(dispatch::call(q, u"Pipe2List", list).isEmpty());
  ASSERT_EQ(platform.lists.size(), 1u);
  EXPECT_EQ(platform.lists[0].lines, (std::vector<Text>{u"    1|a<"}));
}

}  // namespace
}  // namespace qor
