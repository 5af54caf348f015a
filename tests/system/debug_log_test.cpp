#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::ScratchPrefix;

class DebugLog : public test::ItalianTest {
 protected:
  void SetUp() override {
    ItalianTest::SetUp();
    // The whole part counts days and the fraction is the time of day: 10:28:15 is 37695 seconds,
    // and 37695 / 86400 is about 0.436.
    p.setNow(46373 + (10 * 3600 + 28 * 60 + 15) / 86400.0);  // 17/12/2026 10:28:15
  }
  std::string log(const std::string& name = "DLLQor_Dbg.LOG") const {
    return ScratchPrefix::read(scratch_.driveC() / name);
  }

  ScratchPrefix scratch_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

TEST_F(DebugLog, EachCallWritesOneLine) {
  struct Case {
    Variant text;
    std::string line;  // "-": nothing written
  };
  // Trailing blanks are cut unless the text is nothing but blanks. A leading section sign gives
  // way to the time stamp, and with no text after it no line is written. The file holds
  // single-byte text, so the euro sign is \x80.
  const Case cases[] = {
      {Variant(u"Avvio   "), "Avvio"},
      {Variant(u"  Avvio"), "  Avvio"},
      {Variant(u"\u00a7Avvio"), "** 17/12/2026 10:28:15 : Avvio"},
      {Variant(u"\u00a7"), "-"},
      {Variant(u"\u00a7   "), "-"},
      {Variant::null(), ""},
      {Variant(u""), ""},
      {Variant(u"   "), "   "},
      {Variant(12.5), "12,5"},
      {Variant(u"Citt\u00e0 \u20ac"), "Citt\xe0 \x80"},
      {Variant(Variant::Object()), ""},  // no text form: an empty line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    o.Dbg_Log(c.text, true);
    EXPECT_EQ(log(), c.line == "-" ? std::string() : c.line + "\r\n");
    // Without this, a case that writes nothing could find the line of the case before it.
    std::filesystem::remove(scratch_.driveC() / "DLLQor_Dbg.LOG");
  }
  o.Dbg_Log(Variant(u"uno"));
  o.Dbg_Log(Variant(u"due"));
  EXPECT_EQ(log(), "uno\r\ndue\r\n");
  o.Dbg_Log(Variant(u"da capo"), true);
  EXPECT_EQ(log(), "da capo\r\n");
}

// The log is opened as the runtime's Open opens a file: while the host has
// it open for writing under a number of its own, the line is lost (error 55,
// which never reaches the caller), and the host's file number is untouched.
TEST_F(DebugLog, ALogTheHostHoldsOpenForWritingIsLeftAlone) {
  FileTable& files = p.files();
  const int16_t n = files.openFree((scratch_.driveC() / "DLLQor_Dbg.LOG").string(), FileMode::Output);
  files.printLine(n, u"dell'ospite");
  o.Dbg_Log(Variant(u"perso"));
  files.close(n);
  EXPECT_EQ(log(), "dell'ospite\r\n");
  o.Dbg_Log(Variant(u"scritto"));
  EXPECT_EQ(log(), "dell'ospite\r\nscritto\r\n");
}

TEST_F(DebugLog, TheFileIsAStemInCOrAFullPath) {
  // A space or a dot in the stem becomes an underscore, and _Dbg.LOG is added.
  o.Dbg_Log(Variant(u"a"), false, u"Fatture 2006");
  EXPECT_EQ(log("Fatture_2006_Dbg.LOG"), "a\r\n");
  o.Dbg_Log(Variant(u"b"), false, u"v1.2");
  EXPECT_EQ(log("v1_2_Dbg.LOG"), "b\r\n");
  o.Dbg_Log(Variant(u"c"), false, u"C:\\Dati\\mio.log", true);
  EXPECT_EQ(log("Dati/mio.log"), "");  // the folder is missing: the line is lost, quietly
  std::filesystem::create_directories(scratch_.driveC() / "Dati");
  o.Dbg_Log(Variant(u"c"), false, u"C:\\Dati\\mio.log", true);
  EXPECT_EQ(log("Dati/mio.log"), "c\r\n");
  o.Dbg_Log(Variant(u"d"), false, u"", true);  // a full path that is empty: nothing
  o.Dbg_Log(Variant(u"e"), false, u"Q:\\altro.log", true);  // a drive that is not mapped
  EXPECT_EQ(p.files().freeFile(), 1);                      // nothing left open
}

// Windows opens the log whatever the case of its name: the lines go on in
// the file that is there, not in a second spelling of it.
TEST_F(DebugLog, TheLogIsFoundWithoutRegardToCase) {
  ScratchPrefix::write(scratch_.driveC() / "dllqor_dbg.log", "prima\r\n");
  o.Dbg_Log(Variant(u"a"));
  EXPECT_EQ(log("dllqor_dbg.log"), "prima\r\na\r\n");
  ScratchPrefix::write(scratch_.driveC() / "Dati" / "Mio.Log", "");
  o.Dbg_Log(Variant(u"b"), false, u"C:\\DATI\\MIO.LOG", true);
  o.Dbg_Log(Variant(u"c"), false, u"c:\\dati\\mio.log", true);
  EXPECT_EQ(log("Dati/Mio.Log"), "b\r\nc\r\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(scratch_.driveC())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Dati", "dllqor_dbg.log"}));
}

}  // namespace
}  // namespace qor
