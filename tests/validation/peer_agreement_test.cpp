// Agreement with python3-stdnum over generated codes of every sort: the check
// characters are the same wherever both compute one over the same
// characters, and each verdict on validity is the same except for the rules
// only one of the two has, which each sort below names. Skipped when
// /usr/bin/python3 cannot import stdnum.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "support/identifier_codes.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::GeneratedCode;

class PeerAgreementTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(PeerAgreementTest, CheckCharactersAndVerdicts) {
  const std::vector<GeneratedCode> codes = test::CodeMaker(20240611).make(6000);
  const std::string answers = test::runPeer(codes, "answers");
  if (answers.empty() || answers.rfind("missing", 0) == 0) GTEST_SKIP() << "python3-stdnum is not installed";

  // Per sort: whether qor and the peer must hold the code valid (1), invalid
  // (0), or either (-1, where only the check letter decides for qor).
  struct Expect {
    int ours, peer;
  };
  const std::map<std::string, Expect> expected = {
      // Tax codes. Is_CFTest does not look at the layout or the date; the
      // peer changes lower case to capitals before computing.
      {"c valid", {1, 1}},
      {"c with blanks", {1, 1}},
      {"c wrong check", {0, 0}},
      {"c substitution", {1, 1}},
      {"c impossible date", {1, 0}},
      {"c lower case", {0, 1}},
      {"c letters and digits", {1, -1}},  // the peer wants letters and digits in their places
      // VAT numbers: the peer also wants a province code from its list and a
      // company number other than zero.
      {"p valid", {1, 1}},
      {"p with IT prefix", {1, 1}},
      {"p wrong check", {0, 0}},
      {"p province outside the list", {1, 0}},
      {"p company zero", {1, 0}},
      // EAN: the peer knows the lengths 8, 12, 13 and 14 only.
      {"e valid", {1, 1}},
      {"e wrong check", {0, 0}},
      {"e other length", {1, 0}},
      {"e other length, wrong check", {0, 0}},
      // Code 32: the peer wants a leading 0.
      {"3 valid", {1, 1}},
      {"3 wrong check", {0, 0}},
      {"3 first digit not 0", {1, 0}},
  };

  const std::vector<test::Verdict> peers = test::parseAnswers(answers);
  ASSERT_EQ(peers.size(), codes.size()) << "the peer did not answer every code";
  std::map<std::string, int> seen;
  for (size_t i = 0; i < codes.size(); ++i) {
    const GeneratedCode& g = codes[i];
    const test::Verdict& peer = peers[i];
    const test::Verdict mine = test::qorVerdict(q, g);
    const std::string sort = test::sortName(g);
    SCOPED_TRACE(sort + ": " + g.code);
    ++seen[sort];

    // Lower case is where the check letters differ by rule: qor weighs a
    // lower-case letter 0, the peer reads it as a capital.
    if (sort != "c lower case") {
      EXPECT_EQ(mine.check, peer.check);
    }

    const auto e = expected.find(sort);
    ASSERT_NE(e, expected.end());
    if (e->second.ours >= 0) {
      EXPECT_EQ(mine.valid, e->second.ours == 1);
    }
    if (e->second.peer >= 0) {
      EXPECT_EQ(peer.valid, e->second.peer == 1);
    } else if (peer.valid) {
      EXPECT_TRUE(mine.valid);
    }
  }
  for (const auto& [sort, e] : expected) EXPECT_GT(seen[sort], 0) << sort << " never generated";
}

}  // namespace
}  // namespace qor
