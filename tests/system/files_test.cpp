/*
 * Runs the file members of Cl_QOR on real files in a temporary drive C, calling them with Windows
 * paths and then looking at the host folder directly. The Files fixture lays out the same folder,
 * Dati, before each test, so a test may create, replace or delete there without affecting another.
 * Errors are compared as automation error numbers, and message boxes are read back from the
 * recording platform. StrFile builds on that fixture with a binary file already open, for the
 * member that reads through a file number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace fs = std::filesystem;

namespace qor {
namespace {

using test::errorOf;
using test::ScratchPrefix;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dati_ = scratch_.driveC() / "Dati";
    // The first write also creates Dati. The entries differ in what the search has to tell apart:
    // an ordinary file, an empty one, capitals, no extension, a hidden name, and a folder that
    // holds just another folder.
    ScratchPrefix::write(dati_ / "a.txt", "abc");
    ScratchPrefix::write(dati_ / "vuoto.txt", "");
    ScratchPrefix::write(dati_ / "FATTURA.DOC", "x");
    ScratchPrefix::write(dati_ / "LEGGIMI", "x");
    ScratchPrefix::write(dati_ / ".nascosto", "x");
    fs::create_directories(dati_ / "Sub" / "Interna");
  }
  // Some tests end with files still open, StrFile's nf_ among them; they are closed here, while
  // the scratch folder still exists.
  void TearDown() override { p.files().closeAll(); }

  // The names in a host folder.
  static std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    // directory_iterator gives the entries in no set order, so they are sorted to compare with a
    // literal list. The order is by byte: a leading dot, then capitals, then small letters.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared first so that QOR_PREFIX is set before p and o are built; members are destroyed in
  // reverse, so the folder also outlives both.
  ScratchPrefix scratch_;
  fs::path dati_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

// AncheVuoto changes more than the answer for an empty file: *.txt gives true without it and
// raises an error with it, although a.txt matches.
TEST_F(Files, FilExistMatchesOrdinaryFilesAsTheWindowsSearch) {
  // A drive Q mapped in the environment of whoever runs the tests would change the answer for
  // Q:\a.txt.
  test::ScopedEnv noDrive("QOR_DRIVE_Q", nullptr);
  struct Case {
    Text f;
    bool ancheVuoto;
    bool expected;
  };
  const std::vector<Case> cases = {
      {u"", false, false},
      {u"C:\\Dati\\a.txt", false, true},
      {u"C:\\Dati\\a.txt", true, true},
      {u"C:\\Dati\\vuoto.txt", false, true},
      {u"C:\\Dati\\vuoto.txt", true, false},  // an empty file counts as missing
      {u"C:\\Dati\\Sub", false, false},       // a folder is no file
      {u"C:\\Dati\\.nascosto", false, false},  // nor is a hidden file
      {u"C:\\Dati\\manca.txt", false, false},
      {u"C:\\Manca\\a.txt", false, false},
      {u"C:\\Dati\\a.TXT", false, true},  // names without regard to case, as on Windows
      {u"C:\\Dati\\*.txt", false, true},
      {u"C:\\Dati\\A.TX?", false, true},  // patterns without regard to case
      {u"C:\\Dati\\*.xls", false, false},
      {u"C:\\Dati\\fattura.*", false, true},
      {u"C:\\Dati\\LEGG*.*", false, true},  // ".*" also takes no extension
      {u"C:\\Dati\\LEGG*.", false, true},   // "." only takes no extension
      {u"C:\\Dati\\a*.", false, false},
      {u"C:\\Dati\\S?b", false, false},
      {u"C:\\Dati\\", false, true},  // every entry of the folder
      {u"C:\\Dati\\Sub\\", false, false},
      {u"C:\\Dati\\Sub\\*", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(o.FilExist(c.f, c.ancheVuoto), c.expected)
        << toUtf8(c.f) << (c.ancheVuoto ? " AncheVuoto" : "");
  }
  // The search's own errors reach the caller.
  EXPECT_EQ(errorOf([&] { o.FilExist(u"C:\\Dati\\*.txt", true); }), kBadFileNameOrNumber);
  EXPECT_EQ(errorOf([&] { o.FilExist(u"C:\\Dati\\a|b"); }), kBadFileNameOrNumber);
  // A missing folder on drive C gave false in the table; a drive with no mapping raises an error
  // instead.
  EXPECT_EQ(errorOf([&] { o.FilExist(u"Q:\\a.txt"); }), kPathNotFound);
}

// True means that the name is there after the call, not that this call made it. Failures come back
// as false: an error raised by any of these calls would fail the test.
TEST_F(Files, CreateFolderMakesOneLevelAndNeverFails) {
  test::ScopedEnv noDrive("QOR_DRIVE_Q", nullptr);
  EXPECT_TRUE(o.CreateFolder(u"C:\\Dati\\Sub"));
  EXPECT_TRUE(o.CreateFolder(u"C:\\Dati\\a.txt"));  // a file of that name counts
  EXPECT_EQ(ScratchPrefix::read(dati_ / "a.txt"), "abc");
  EXPECT_TRUE(o.CreateFolder(u"C:\\Dati\\Nuova"));
  EXPECT_TRUE(fs::is_directory(dati_ / "Nuova"));
  EXPECT_TRUE(o.CreateFolder(u"C:\\Dati\\Altra\\"));
  EXPECT_TRUE(fs::is_directory(dati_ / "Altra"));

  EXPECT_FALSE(o.CreateFolder(u"C:\\NonEsiste\\Nuova"));
  // The missing parent must not be made on the way to the folder asked for.
  EXPECT_FALSE(fs::exists(scratch_.driveC() / "NonEsiste"));
  EXPECT_FALSE(o.CreateFolder(u"Q:\\Nuova"));
  EXPECT_FALSE(o.CreateFolder(u"C:\\Dati\\a*b"));
  // A host path is accepted as well. /proc refuses new folders even to root, so the answer does
  // not depend on who runs the tests.
  EXPECT_FALSE(o.CreateFolder(u"/proc/qor-nuova"));
}

TEST_F(Files, IsPathWritableLeavesNoTestFileBehind) {
  struct Case {
    Text path;
    bool expected;
  };
  const std::vector<Case> cases = {
      {u"C:\\Dati", true},
      {u"C:\\Dati\\", true},
      {u"C:\\Dati\\Sub\\Interna", true},
      {u"C:\\Manca", false},
      {u"C:\\Dati\\a.txt", false},  // a file is no folder
      {u"/proc", false},            // refuses new files, even to root
  };
  for (const auto& c : cases) EXPECT_EQ(o.Is_PathWritable(c.path), c.expected) << toUtf8(c.path);
  // The listing has to be the one SetUp made, hidden names included, so whatever the check creates
  // in Dati must be gone.
  EXPECT_EQ(names(dati_),
            (std::vector<std::string>{".nascosto", "FATTURA.DOC", "LEGGIMI", "Sub", "a.txt",
                                      "vuoto.txt"}));
  EXPECT_TRUE(fs::is_empty(dati_ / "Sub" / "Interna"));
  // 1 is the number a table with nothing open hands out first, so a file left open by the check
  // would show here.
  EXPECT_FALSE(p.files().isOpen(1));
}

TEST_F(Files, AppeFileWritesOneFileAfterTheOther) {
  ScratchPrefix::write(dati_ / "uno.txt", "uno\r\nCitt\xe0 \x80");  // no final line end
  ScratchPrefix::write(dati_ / "due.txt", "due\n\ntre\r\n");
  const Text f1 = u"C:\\Dati\\uno.txt", f2 = u"C:\\Dati\\due.txt", out = u"C:\\Dati\\out.txt";
  // Lines are rewritten, not copied as raw bytes: the last line of uno.txt gains the line end it
  // lacks, so due starts on its own line, and the bare line feeds of due.txt become CR LF, its
  // empty line kept. The bytes e0 and 80 pass through unchanged.
  const std::string once = "uno\r\nCitt\xe0 \x80\r\ndue\r\n\r\ntre\r\n";

  o.AppeFile(f1, f2, out);
  EXPECT_EQ(ScratchPrefix::read(dati_ / "out.txt"), once);
  // With false the output is replaced, so a second run still leaves one copy; with true the next
  // run makes two.
  o.AppeFile(f1, f2, out, false);
  EXPECT_EQ(ScratchPrefix::read(dati_ / "out.txt"), once);
  o.AppeFile(f1, f2, out, true);
  EXPECT_EQ(ScratchPrefix::read(dati_ / "out.txt"), once + once);
  EXPECT_TRUE(p.boxes.empty());

  // Every file of the table is closed at the end, the caller's too.
  const int16_t mine = p.files().freeFile();
  // A caller with files open across AppeFile must open them again afterwards. The call below also
  // shows that appending to an output that does not exist creates it.
  p.files().open(mine, (dati_ / "a.txt").string(), FileMode::Input);
  o.AppeFile(f1, f2, u"C:\\Dati\\nuovo.txt", true);
  EXPECT_EQ(ScratchPrefix::read(dati_ / "nuovo.txt"), once);
  EXPECT_FALSE(p.files().isOpen(mine));
}

TEST_F(Files, AppeFileNamesAMissingInputInABox) {
  // Appe is left at its default, which would start the output afresh, so finding this text intact
  // shows that both inputs are checked before the output is touched.
  ScratchPrefix::write(dati_ / "out.txt", "prima\r\n");
  struct Case {
    Text f1, f2, named;
  };
  // a.txt exists and is not empty, so in the last two rows the second input is the one at fault. A
  // folder counts as a missing file, and the box shows the path exactly as passed, final bar
  // included.
  const std::vector<Case> cases = {
      {u"C:\\Dati\\manca.txt", u"C:\\Dati\\a.txt", u"C:\\Dati\\manca.txt"},
      {u"C:\\Dati\\a.txt", u"C:\\Dati\\vuota\\", u"C:\\Dati\\vuota\\"},
      {u"C:\\Dati\\a.txt", u"C:\\Dati\\Sub", u"C:\\Dati\\Sub"},
  };
  for (const auto& c : cases) {
    p.boxes.clear();
    o.AppeFile(c.f1, c.f2, u"C:\\Dati\\out.txt");
    // An ASSERT, because the lines after it index boxes[0].
    ASSERT_EQ(p.boxes.size(), 1u);
    EXPECT_EQ(p.boxes[0].text, u"NON ESISTE IL FILE '" + c.named + u"'");
    EXPECT_EQ(p.boxes[0].title, u"AppeFile");
    EXPECT_EQ(p.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(p.boxes[0].buttons, MsgButtons::OK);
    EXPECT_EQ(ScratchPrefix::read(dati_ / "out.txt"), "prima\r\n");
  }
}

TEST_F(Files, AppeFileRefusesToWriteOverOneOfItsInputs) {
  ScratchPrefix::write(dati_ / "due.txt", "due\r\n");
  // The second output reaches due.txt through "..", so comparing the path texts alone would not
  // reveal the clash. Both modes are tried because replacing would delete an input, while
  // appending would add to a file being read.
  for (bool appe : {false, true}) {
    for (const Text out : {u"C:\\Dati\\a.txt", u"C:\\Dati\\..\\Dati\\due.txt"}) {
      EXPECT_EQ(errorOf([&] { o.AppeFile(u"C:\\Dati\\a.txt", u"C:\\Dati\\due.txt", out, appe); }),
                kFileAlreadyOpen);
    }
  }
  EXPECT_EQ(ScratchPrefix::read(dati_ / "a.txt"), "abc");
  EXPECT_EQ(ScratchPrefix::read(dati_ / "due.txt"), "due\r\n");
  // Nothing is deleted by pattern: the name is refused first.
  EXPECT_EQ(errorOf([&] { o.AppeFile(u"C:\\Dati\\a.txt", u"C:\\Dati\\due.txt", u"C:\\Dati\\*.txt"); }),
            kBadFileNameOrNumber);
  // a.txt fits *.txt, so a deletion by pattern would have taken it.
  EXPECT_EQ(ScratchPrefix::read(dati_ / "a.txt"), "abc");
}

// On Windows a path reaches a file whatever the case of its letters, and a
// new name is created as written: one file, never a second spelling of it.
TEST_F(Files, EveryMemberFindsANameWithoutRegardToCase) {
  ScratchPrefix::write(dati_ / "B.txt", "bi\r\n");
  EXPECT_TRUE(o.FilExist(u"C:\\DATI\\A.TXT", true));
  EXPECT_TRUE(o.FilExist(u"c:\\dati\\sub\\..\\leggimi"));

  // The inputs are found under another case, while the new output keeps the spelling given here.
  o.AppeFile(u"c:\\dati\\A.TXT", u"c:\\DATI\\b.TXT", u"C:\\dati\\Uscita.TXT");
  EXPECT_TRUE(p.boxes.empty());
  EXPECT_EQ(ScratchPrefix::read(dati_ / "Uscita.TXT"), "abc\r\nbi\r\n");
  // Appending reaches the file there; starting afresh deletes it and makes
  // the new one as written, as Kill and Open do on Windows.
  o.AppeFile(u"C:\\Dati\\a.txt", u"C:\\Dati\\B.txt", u"C:\\DATI\\uscita.txt", true);
  EXPECT_EQ(ScratchPrefix::read(dati_ / "Uscita.TXT"), "abc\r\nbi\r\nabc\r\nbi\r\n");
  // Uscita.TXT has to go even though the new name is spelled differently; the listing further
  // down, with USCITA.txt alone, confirms it.
  o.AppeFile(u"C:\\Dati\\a.txt", u"C:\\Dati\\B.txt", u"C:\\DATI\\USCITA.txt");
  EXPECT_EQ(ScratchPrefix::read(dati_ / "USCITA.txt"), "abc\r\nbi\r\n");
  EXPECT_EQ(errorOf([&] { o.AppeFile(u"C:\\Dati\\a.txt", u"C:\\Dati\\B.txt", u"c:\\dati\\A.TXT"); }),
            kFileAlreadyOpen);

  // SUB reaches the existing Sub, so this call makes nothing and the next one puts Nuova inside
  // Sub.
  EXPECT_TRUE(o.CreateFolder(u"C:\\DATI\\SUB"));
  EXPECT_TRUE(o.CreateFolder(u"C:\\DATI\\SUB\\Nuova"));
  EXPECT_TRUE(fs::is_directory(dati_ / "Sub" / "Nuova"));
  EXPECT_TRUE(o.Is_PathWritable(u"c:\\dati\\sub\\interna"));
  EXPECT_TRUE(fs::is_empty(dati_ / "Sub" / "Interna"));
  EXPECT_EQ(names(dati_), (std::vector<std::string>{".nascosto", "B.txt", "FATTURA.DOC", "LEGGIMI",
                                                    "Sub", "USCITA.txt", "a.txt", "vuoto.txt"}));
  EXPECT_EQ(names(dati_ / "Sub"), (std::vector<std::string>{"Interna", "Nuova"}));
}

// Adds bin.dat, open in binary mode under nf_, with the bytes A to F at positions 1 to 6. The base
// SetUp must run first, since it sets dati_.
class StrFile : public Files {
 protected:
  void SetUp() override {
    Files::SetUp();
    ScratchPrefix::write(dati_ / "bin.dat", "ABCDEF");
    nf_ = p.files().freeFile();
    p.files().open(nf_, (dati_ / "bin.dat").string(), FileMode::Binary);
  }
  int16_t nf_ = 0;
};

TEST_F(StrFile, GetStrFileReadsBytesByPositionAndAdvancesSt) {
  struct Case {
    Variant st, nc;
    bool rev;
    Text expected;
    Variant stAfter;
  };
  // St moves on by Nc even where bytes run out: from 5, Nc 4 reads E and F and leaves 9. When Nc
  // is 0 or rounds down to nothing, as 0.4 does, St stays as it was. A fractional St is rounded at
  // each step, not once: 1.5, 2.5 and 3.5 become 2, 2 and 4, hence BBD. The sum follows Variant
  // arithmetic: the text "2" plus 2 is the Double 4, and Integer 32767 plus 1 becomes the Long
  // 32768.
  const std::vector<Case> cases = {
      {Variant(int32_t{1}), Variant(int32_t{3}), false, u"ABC", Variant(int32_t{4})},
      {Variant(int32_t{1}), Variant(int32_t{3}), true, u"CBA", Variant(int32_t{4})},
      {Variant(int16_t{5}), Variant(int16_t{4}), false, u"EF", Variant(int16_t{9})},  // past the end
      {Variant(int16_t{7}), Variant(int16_t{2}), false, u"", Variant(int16_t{9})},
      {Variant(int32_t{2}), Variant(int32_t{0}), false, u"", Variant(int32_t{2})},
      {Variant(int32_t{2}), Variant(0.4), false, u"", Variant(int32_t{2})},
      {Variant(int32_t{2}), Variant(1.5), false, u"B", Variant(3.5)},  // limit 0.5 rounds to 0
      {Variant(1.5), Variant(int32_t{3}), false, u"BBD", Variant(4.5)},  // 2, 2.5 and 3.5 round even
      {Variant(u"2"), Variant(int32_t{2}), false, u"BC", Variant(4.0)},
      {Variant(int16_t{32767}), Variant(int16_t{1}), false, u"", Variant(int32_t{32768})},
  };
  for (const auto& c : cases) {
    // GetStrFile changes St in place, so it works on a copy and the table stays as written.
    Variant st = c.st;
    EXPECT_EQ(o.GetStrFile(Variant(nf_), st, c.nc, c.rev), c.expected) << toUtf8(textForm(c.st));
    EXPECT_EQ(st, c.stAfter) << toUtf8(textForm(c.st));
  }
}

TEST_F(StrFile, GetStrFileErrors) {
  ScratchPrefix::write(dati_ / "testo.txt", "abc");
  const int16_t input = p.files().freeFile();
  p.files().open(input, (dati_ / "testo.txt").string(), FileMode::Input);
  struct Case {
    Variant nf, st, nc;
    int32_t error;
  };
  // Each row spoils one argument, so the error can be traced to it. 200 is a number nobody opened,
  // while input is open but in a text mode. An Empty St counts as 0 and fails as 0 does.
  const std::vector<Case> cases = {
      {Variant(nf_), Variant(u"x"), Variant(int32_t{1}), kTypeMismatch},
      {Variant(nf_), Variant(int32_t{1}), Variant(u"x"), kTypeMismatch},
      {Variant(nf_), Variant(int32_t{1}), Variant::null(), kInvalidNull},
      {Variant(int16_t{200}), Variant(int32_t{1}), Variant(int32_t{1}), kBadFileNameOrNumber},
      {Variant(input), Variant(int32_t{1}), Variant(int32_t{1}), kBadFileMode},
      {Variant(nf_), Variant(int32_t{0}), Variant(int32_t{1}), 63},  // record numbers start at 1
      {Variant(nf_), Variant(), Variant(int32_t{1}), 63},
  };
  for (const auto& c : cases) {
    Variant st = c.st;
    EXPECT_EQ(errorOf([&] { o.GetStrFile(c.nf, st, c.nc); }), c.error);
    // A failed call must leave St alone, or a caller that tries again would skip bytes.
    EXPECT_EQ(st, c.st);
  }
}

}  // namespace
}  // namespace qor
