// The identifier checks through the qor tool's batch mode, run as a process
// as a user runs it: results, the arguments after the call, and the type
// mismatch with its number and description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_util.h"
#include "support/tool_run.h"

namespace {

// The answer lines of the tool to these input lines, in one batch. These
// members reach no file: the prefix is never created.
std::vector<std::string> batch(const std::vector<std::string>& calls) {
  // Held in a named local so that it lives until the returned lines have been built, after the
  // tool's run is over.
  const qor::test::ScratchFolder scratch;
  // One process answers all the calls. Only its output is taken here, so a run that stops early
  // shows up as too few lines.
  return qor::test::lines(qor::test::runTool(scratch.path(), "--batch --regional it-IT",
                                             qor::test::joinLines(calls), "QOR_PREFIX=/nonexistent")
                              .out);
}

// Whole answer lines are compared as text, so key order, spacing and the written type of a result
// all count. The calls share one run, so the type mismatch in the middle also shows that the calls
// after an error are still answered.
TEST(ValidationBatch, StatedResults) {
  const struct {
    // One JSON array, the member's name first and then its arguments. It must stay on a single
    // line that is not blank: the batch loop cuts its input at line ends and skips blank lines
    // without answering, which would upset the pairing by index.
    const char* call;
    // The line without its line end: the result or the error, then the arguments as they stand
    // after the call, so the number 12345 comes back unquoted. An int16_t result carries its type:
    // for 96385074 the weighted sum is 3*(9+3+5+7) + 6+8+0 = 86, and 4 more reach 90, hence "i2"
    // with 4.
    const char* answer;
  } cases[] = {
      {R"(["Get_CheckCF","RSSMRA80A01H501U"])", R"({"result":"U","byref":["RSSMRA80A01H501U"]})"},
      {R"(["Get_CheckCF","RSSMRA80A01H501"])", R"({"result":"U","byref":["RSSMRA80A01H501"]})"},
      {R"(["Get_CheckCF","rssmra80a01h501u"])", R"({"result":"G","byref":["rssmra80a01h501u"]})"},
      {R"(["Get_CheckCF","01234567890"])", R"({"result":"7","byref":["01234567890"]})"},
      {R"(["Is_CFTest",""])", R"({"result":99,"byref":[""]})"},
      {R"(["Is_CFTest","RSS MRA.80A01H501U"])", R"({"result":0,"byref":["RSS MRA.80A01H501U"]})"},
      {R"(["Is_CFTest","RSSMRA80A01H501X"])", R"({"result":90,"byref":["RSSMRA80A01H501X"]})"},
      {R"(["Is_CFTest","1234567890123456"])", R"({"result":90,"byref":["1234567890123456"]})"},
      {R"(["Is_CFTest","ABCDEFGHIJKLMNOPQ"])", R"({"result":3,"byref":["ABCDEFGHIJKLMNOPQ"]})"},
      {R"(["Is_CFTest","RSSMRA"])", R"({"result":2,"byref":["RSSMRA"]})"},
      {R"(["Is_CFTest","00743110158"])", R"({"result":2,"byref":["00743110158"]})"},
      {R"(["Is_CFTest",12345])", R"({"result":2,"byref":[12345]})"},
      {R"(["Is_CodFisc","rssmra80a01h501u"])", R"({"result":true,"byref":["rssmra80a01h501u"]})"},
      {R"(["Is_CodFisc","RSSMRA80A01H501X"])", R"({"result":true,"byref":["RSSMRA80A01H501X"]})"},
      {R"(["Is_CodFisc","00743110157",true])", R"({"result":false,"byref":["00743110157",true]})"},
      {R"(["Is_CFAlfa","RSSMRA80A45H501L"])", R"({"result":true,"byref":["RSSMRA80A45H501L"]})"},
      {R"(["Is_CFAlfa","RSSMRA80A35H501K"])", R"({"result":false,"byref":["RSSMRA80A35H501K"]})"},
      {R"(["Get_CheckPI","0123456789"])", R"({"result":"7","byref":["0123456789"]})"},
      {R"(["Get_CheckPI","+123456789"])",
       R"({"error":{"number":13,"description":"Type mismatch"},"byref":["+123456789"]})"},
      {R"(["Is_PITest","DE1234567890A"])", R"({"result":5,"byref":["DE1234567890A"]})"},
      {R"(["Is_PITest","it00743110157"])", R"({"result":0,"byref":["it00743110157"]})"},
      {R"(["Is_PITest","80000000002"])", R"({"result":4,"byref":["80000000002"]})"},
      {R"(["BCheck_EAN","4006381333931"])", R"({"result":{"$":"i2","v":1},"byref":["4006381333931"]})"},
      {R"(["BCheck_EAN","96385074",1])", R"({"result":{"$":"i2","v":4},"byref":["96385074",1]})"},
      {R"(["BCheck_EAN","ABC"])", R"({"result":{"$":"i2","v":-1},"byref":["ABC"]})"},
      {R"(["BCheck_Code32","012345676"])", R"({"result":{"$":"i2","v":6},"byref":["012345676"]})"},
      {R"(["BCheck_Code32","01234567?"])", R"({"result":{"$":"i2","v":6},"byref":["01234567?"]})"},
  };
  std::vector<std::string> calls;
  // Keeps the order of the table, so that index i means the same call in all three lists.
  for (const auto& c : cases) calls.push_back(c.call);
  const std::vector<std::string> answers = batch(calls);
  // Fatal on purpose: with fewer answers than calls, the loop below would read past the end of the
  // answers.
  ASSERT_EQ(answers.size(), calls.size());
  // Not fatal, so one run reports every wrong answer, each with the call that gave it.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(answers[i], cases[i].answer) << calls[i];
}

}  // namespace
