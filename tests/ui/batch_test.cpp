// The user-interface helpers and the collection through the batch, as the
// qor tool answers them: controls as object tags whose properties and calls
// come back in "byref", the user interface and the window functions in "ui".
#include <gtest/gtest.h>

#include "qor/cl_qor.h"
#include "qor/dates.h"
#include "support/test_util.h"
#include "tools/qor/batch.h"

using namespace qor;

namespace {

// Drives the batch machinery in-process: JSON call lines go in, and the answers are compared as
// exact text, so spacing and the order of properties count. The helper builds a platform, an
// object and an answerer for each call of its own and runs the lines through them in order, so
// what one line changes is seen by later lines of that call and by no other call. One test gives
// each line a fresh set, one sends a whole sequence through a single set, and one skips the
// answerer and reads the events straight from the platform.
class UiBatch : public test::ItalianTest {
 protected:
  // The answers to the lines, one Answerer (and so one collection) for all.
  std::vector<std::string> answers(const std::vector<std::string>& lines) {
    // The fixed clock, 17 December 2026, keeps the answers the same on any day: LostFocusDate
    // completes "5_/__/____" to "05/12/2026" with this month and year.
    tool::ToolPlatform platform(true, serialFromParts(2026, 12, 17, 10, 0, 0));
    // The object and the answerer share this platform, which is how a beep or box caused by a
    // member turns up under "ui" in that line's answer. Declared in this order, the answerer is
    // destroyed first and the platform last.
    Cl_QOR object(platform);
    tool::Answerer answerer(object, platform);
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      // A new string for each line, since the previous one was moved from and its content can't be
      // relied on.
      std::string answer;
      answerer.answer(line, answer);
      out.push_back(std::move(answer));
    }
    return out;
  }
};

// Expected objects list their properties alphabetically without regard to case (Height, hWnd,
// Left), whatever order the call used, with "calls" after "props". An argument the member changes
// comes back changed: QualeOpt's 0 returns as 2, while the call that leaves it out gets no extra
// entry in "byref". FormPrimoPiano's window numbers are the form's divided by 15: Left 1500 gives
// x 100, Width 4500 gives width 300.
TEST_F(UiBatch, ControlsComeBackWithWhatTheMembersDidToThem) {
  const std::pair<std::string, std::string> calls[] = {
      {R"(["LstFind",{"$":"object","props":{"List":{"$":"array","lb":0,"v":["1|a","2|b","1|c"]},"ListIndex":-1}},1,1])",
       R"({"result":2,"byref":[{"$":"object","props":{"List":{"$":"array","lb":0,"v":["1|a","2|b","1|c"]},"ListIndex":2}},1,{"$":"i2","v":0}]})"},
      {R"(["QualeOpt",{"$":"object","props":{"Count":2,"Item":{"$":"array","lb":0,"v":[{"$":"object","props":{"Value":false}},{"$":"object","props":{"Value":true}}]}}}])",
       R"({"result":{"$":"i2","v":1},"byref":[{"$":"object","props":{"Count":2,"Item":{"$":"array","lb":0,"v":[{"$":"object","props":{"Value":false}},{"$":"object","props":{"Value":true}}]}}}]})"},
      {R"(["QualeOpt",{"$":"object","props":{"Count":2,"Item":{"$":"array","lb":0,"v":[{"$":"object","props":{"Value":false}},{"$":"object","props":{"Value":true}}]}}},0])",
       R"({"result":{"$":"i2","v":1},"byref":[{"$":"object","props":{"Count":2,"Item":{"$":"array","lb":0,"v":[{"$":"object","props":{"Value":false}},{"$":"object","props":{"Value":true}}]}}},{"$":"i2","v":2}]})"},
      {R"(["TestListSelect",{"$":"object","props":{"List":{"$":"array","lb":0,"v":["a"]},"SelCount":0}},""])",
       R"({"result":false,"byref":[{"$":"object","props":{"List":{"$":"array","lb":0,"v":["a"]},"SelCount":0}},"TestListSelect"],"ui":[{"box":{"text":"Nessun dato selezionato !!","title":"TestListSelect","icon":"critical","buttons":"ok","answer":"ok"}},{"beep":true}]})"},
      {R"(["LostFocusDate",{"$":"object","props":{"Text":"5_/__/____"}}])",
       R"({"result":{"$":"i2","v":-1},"byref":[{"$":"object","props":{"Text":"05/12/2026"}}]})"},
      {R"(["LostFocusDate",{"$":"object","props":{"Text":"31/02/2026"}}])",
       R"({"result":{"$":"i2","v":0},"byref":[{"$":"object","props":{"Text":"31/02/2026"},"calls":[["SetFocus"]]}],"ui":[{"beep":true}]})"},
      {R"(["TestDec",{"$":"object","props":{"Tag":"N","Text":"12,5"}},{"$":"i2","v":45},2,""])",
       R"({"result":{"$":"i2","v":0},"byref":[{"$":"object","props":{"Tag":"N","Text":"-12,5"}},{"$":"i2","v":0},2,""],"ui":[{"beep":true}]})"},
      {R"(["AllargaList",{"$":"object","props":{"hWnd":77,"List":{"$":"array","lb":0,"v":["ab","abcd"]},"Font":{"$":"object","props":{"Name":"Arial","Size":9}},"Container":{"$":"object","props":{"ScaleMode":1,"Font":{"$":"object","props":{"Name":"X","Size":8}}}}}}])",
       R"({"result":{"$":"empty"},"byref":[{"$":"object","props":{"Container":{"$":"object","props":{"Font":{"$":"object","props":{"Name":"X","Size":8}},"ScaleMode":1},"calls":[["TextWidth","ab"],["TextWidth","abcd"]]},"Font":{"$":"object","props":{"Name":"Arial","Size":9}},"hWnd":77,"List":{"$":"array","lb":0,"v":["ab","abcd"]}}}],"ui":[{"sendMessage":{"hWnd":77,"msg":404,"wParam":28,"lParam":0}}]})"},
      {R"(["SetComboWidth",{"$":"object","props":{"hWnd":78}},300])",
       R"({"result":{"$":"empty"},"byref":[{"$":"object","props":{"hWnd":78}},300],"ui":[{"sendMessage":{"hWnd":78,"msg":352,"wParam":300,"lParam":0}}]})"},
      {R"(["FormPrimoPiano",{"$":"object","props":{"hWnd":9,"Left":1500,"Top":300,"Width":4500,"Height":3000}},true])",
       R"({"result":{"$":"empty"},"byref":[{"$":"object","props":{"Height":3000,"hWnd":9,"Left":1500,"Top":300,"Width":4500}},true],"ui":[{"setWindowPos":{"hWnd":9,"insertAfter":-1,"x":100,"y":20,"width":300,"height":200,"flags":80}}]})"},
      {R"(["TimerProc",5,0,20480,0])",
       R"({"result":{"$":"empty"},"byref":[5,0,20480,0],"ui":[{"killTimer":{"hWnd":5,"idEvent":20480}},{"findWindow":{"class":"#32770","title":null,"found":0}}]})"},
      // Calls given with an object come back with the new ones after them.
      {R"(["LostFocusDate",{"$":"object","props":{"Text":"99/99/2026"},"calls":[["Line",1,{"$":"r8","v":2}]]}])",
       R"({"result":{"$":"i2","v":0},"byref":[{"$":"object","props":{"Text":"99/99/2026"},"calls":[["Line",1,{"$":"r8","v":2}],["SetFocus"]]}],"ui":[{"beep":true}]})"},
  };
  for (const auto& [line, answer] : calls) {
    SCOPED_TRACE(line);
    // Each line gets its own platform and collection, so cases can be added or reordered freely.
    // If no answer came back, at(0) would throw instead of reading past the end.
    EXPECT_EQ(answers({line}).at(0), answer);
  }
}

TEST_F(UiBatch, TheWindowFunctionsAreRecordedAndFindNoWindow) {
  tool::ToolPlatform p(true);
  EXPECT_EQ(p.sendMessage(1, 404, 120, 0), 0);
  EXPECT_FALSE(p.setWindowPos(2, -2, 10, 20, 300, 200, 80));
  // The quotes in the title check that text is escaped in the recorded JSON; a search without a
  // title is recorded as null, as in the TimerProc case above.
  EXPECT_EQ(p.findWindow(u"#32770", Text(u"Stampa \"1\"")), 0);
  EXPECT_FALSE(p.setForegroundWindow(3));
  EXPECT_FALSE(p.killTimer(4, 20480));
  const std::vector<std::string> expected = {
      R"({"sendMessage":{"hWnd":1,"msg":404,"wParam":120,"lParam":0}})",
      R"({"setWindowPos":{"hWnd":2,"insertAfter":-2,"x":10,"y":20,"width":300,"height":200,"flags":80}})",
      R"({"findWindow":{"class":"#32770","title":"Stampa \"1\"","found":0}})",
      R"({"setForegroundWindow":3})",
      R"({"killTimer":{"hWnd":4,"idEvent":20480}})",
  };
  // Comparing the whole list checks the order and number of events as well as their text; each has
  // the form it takes inside "ui".
  EXPECT_EQ(p.takeEvents(), expected);
}

// The lines form one story, so their order matters. Three adds, the last without a key, give a
// count of 3; "a" is then refused because keys ignore case and "A" is taken. Removing position 1
// moves "b" there, leaves position 3 out of range and makes key "A" unknown. The failed calls
// change nothing, so the final count is 3 - 1 = 2. Positions start at 1, though NewEnum's array
// has lower bound 0.
TEST_F(UiBatch, OneCollectionLivesForTheWholeBatch) {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {R"(["Col_QOR.Count"])", R"({"result":0,"byref":[]})"},
      {R"(["Col_QOR.Add",{"$":"object","props":{"Name":"a"}},"A"])",
       R"({"result":{"$":"object","props":{"DlF_DatMask":{"$":"object","props":{"Name":"a"}},"DlF_TimMask":{"$":"nothing"}}},"byref":[{"$":"object","props":{"Name":"a"}},"A"]})"},
      {R"(["Col_QOR.Add",{"$":"object","props":{"Name":"b"}},"B"])",
       R"({"result":{"$":"object","props":{"DlF_DatMask":{"$":"object","props":{"Name":"b"}},"DlF_TimMask":{"$":"nothing"}}},"byref":[{"$":"object","props":{"Name":"b"}},"B"]})"},
      {R"(["col_qor.add",{"$":"nothing"}])",
       R"({"result":{"$":"object","props":{"DlF_DatMask":{"$":"nothing"},"DlF_TimMask":{"$":"nothing"}}},"byref":[{"$":"nothing"}]})"},
      {R"(["Col_QOR.Count"])", R"({"result":3,"byref":[]})"},
      {R"(["Col_QOR.Item","b"])",
       R"({"result":{"$":"object","props":{"DlF_DatMask":{"$":"object","props":{"Name":"b"}},"DlF_TimMask":{"$":"nothing"}}},"byref":["b"]})"},
      {R"(["Col_QOR.Add",{"$":"nothing"},"a"])",
       R"({"error":{"number":457,"description":"This key is already associated with an element of this collection"},"byref":[{"$":"nothing"},"a"]})"},
      {R"(["Col_QOR.Remove",1])", R"({"result":{"$":"empty"},"byref":[1]})"},
      {R"(["Col_QOR.Item",1])",
       R"({"result":{"$":"object","props":{"DlF_DatMask":{"$":"object","props":{"Name":"b"}},"DlF_TimMask":{"$":"nothing"}}},"byref":[1]})"},
      {R"(["Col_QOR.NewEnum"])",
       R"({"result":{"$":"array","lb":0,"v":[{"$":"object","props":{"DlF_DatMask":{"$":"object","props":{"Name":"b"}},"DlF_TimMask":{"$":"nothing"}}},{"$":"object","props":{"DlF_DatMask":{"$":"nothing"},"DlF_TimMask":{"$":"nothing"}}}]},"byref":[]})"},
      {R"(["Col_QOR.Item",3])", R"({"error":{"number":9,"description":"Subscript out of range"},"byref":[3]})"},
      {R"(["Col_QOR.Remove","A"])",
       R"({"error":{"number":5,"description":"Invalid procedure call or argument"},"byref":["A"]})"},
      {R"(["Col_QOR.Add","x"])", R"({"error":{"number":13,"description":"Type mismatch"},"byref":["x"]})"},
      {R"(["Col_QOR.Item"])", R"({"error":{"number":449,"description":"Argument not optional"},"byref":[]})"},
      {R"(["Col_QOR.Count",1])",
       R"({"error":{"number":450,"description":"Wrong number of arguments or invalid property assignment"},"byref":[1]})"},
      {R"(["Col_QOR.Count"])", R"({"result":2,"byref":[]})"},
  };
  std::vector<std::string> in;
  for (const auto& l : lines) in.push_back(l.first);
  // All lines go in one call; sent separately, each would meet an empty collection.
  const std::vector<std::string> out = answers(in);
  // Indexing by i is sound because the helper pushes exactly one answer per line. A mismatch
  // doesn't stop the loop, so one early failure can bring later ones with it; look at the first.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(out[i], lines[i].second) << lines[i].first;
}

}  // namespace
