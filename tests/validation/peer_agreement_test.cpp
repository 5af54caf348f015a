// Agreement with python3-stdnum over generated codes of every sort: the check
// characters are the same wherever both compute one over the same
// characters, and each verdict on validity is the same except for the rules
// only one of the two has, which each sort below names. Skipped when
// /usr/bin/python3 cannot import stdnum.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "support/identifier_codes.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::CodeKind;
using test::GeneratedCode;

struct Verdict {
  std::string check;  // the check character, "-" when there is none
  bool valid;
};

class PeerAgreementTest : public test::ItalianTest {
 protected:
  // qor's check character and verdict for a code, as the peer's are taken:
  // the tax-code letter over the first fifteen characters, validity by
  // Is_CFTest, Is_PITest, or the computed digit equal to the printed one.
  Verdict ours(const GeneratedCode& g) {
    const Text code = fromUtf8(g.code);
    switch (g.kind) {
      case CodeKind::TaxCode: {
        // Over the first fifteen characters once blanks are dropped, as both clean.
        Text letter = q.Get_CheckCF(q.SostChar(code, u" ", u"").substr(0, 15));
        return {letter.empty() ? "-" : toUtf8(letter), q.Is_CFTest(code) == CF_IsOK};
      }
      case CodeKind::Vat: {
        const EnPI_Result r = q.Is_PITest(code);
        // The peer's check digit is over the ten digits after any prefix.
        const Text digits = code.size() == 13 ? code.substr(2) : code;
        return {toUtf8(q.Get_CheckPI(digits.substr(0, 10))), r == PI_IsOK || r == PI_IsCF};
      }
      case CodeKind::Ean: {
        const int16_t d = q.BCheck_EAN(code);
        return {std::to_string(d), d == code.back() - u'0'};
      }
      case CodeKind::Code32: {
        const int16_t d = q.BCheck_Code32(code);
        return {std::to_string(d), d == code.back() - u'0'};
      }
    }
    return {};
  }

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

  std::istringstream lines(answers);
  std::map<std::string, int> seen;
  for (const GeneratedCode& g : codes) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << "the peer answered fewer lines than codes";
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const Verdict peer{line.substr(0, tab), line.substr(tab + 1) == "1"};
    const Verdict mine = ours(g);
    const std::string sort = std::string(1, test::kindLetter(g.kind)) + " " + g.sort;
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
