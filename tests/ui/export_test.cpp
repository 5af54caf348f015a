// The list export: file names, contents in the ANSI code page with CR LF,
// and the viewer's command line, on a scratch prefix with the recording
// platform (programs are recorded, not started).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"
#include "ui/controls.h"

using namespace qor;
using namespace qor::test;
namespace fs = std::filesystem;

namespace {

// Runs four list exports on property-bag list boxes and checks the bytes written and the programs
// the platform recorded. Each test builds a box with list(), exports it through q_ or a local
// Cl_QOR, then reads the result back by its Windows path, which p_ maps to a host path. Tests that
// export more than once depend on call order, because starts accumulates in a platform and a later
// export can replace an earlier file.
class ListExport : public ItalianTest {
 protected:
  // Members are constructed in this order: driveD_ takes its path from prefix_ and q_ is bound to
  // p_, so neither may move above what it uses.
  ScratchPrefix prefix_;
  ScopedEnv driveD_{"QOR_DRIVE_D", (prefix_.dir() / "d").string()};
  RecordingPlatform p_;
  Cl_QOR q_{p_};

  void SetUp() override {
    ItalianTest::SetUp();
    // driveD_ only names this folder; it has to exist before an export to D: can open a file in
    // it.
    fs::create_directories(prefix_.dir() / "d");
  }

  Bag list(std::vector<Variant> rows, const char16_t* tag = u"") {
    Bag b = listOf(std::move(rows));
    b->set(u"Name", Variant(u"LstArt"));
    b->set(u"Tag", Variant(tag));
    return b;
  }
  std::string file(const Text& windowsPath) { return ScratchPrefix::read(p_.hostPath(windowsPath)); }
  bool exists(const Text& windowsPath) { return fs::exists(p_.hostPath(windowsPath)); }
  static Text command(const Text& viewer, const Text& path) {
    return u"\"" + viewer + u"\" \"" + path + u"\"";
  }
};

TEST_F(ListExport, List2TxtPthNamesTheFileAfterTheTagOrTheTitle) {
  const Text temp = q_.GetSysDir(SD_Temp, true);
  const std::vector<Variant> rows = {u"A1 Viti", u"B2 Bulloni \u00E8 \u20AC"};
  const std::string body = "A1 Viti\r\nB2 Bulloni \xE8 \x80\r\n";
  const std::string titled = "Articoli in esaurimento\r\n" + std::string(23, '=') + "\r\n" + body;
  struct Case {
    const char16_t* tag;
    const char16_t* viewer;
    Text folder;  // AppPth
    Text path;    // the file written
    std::string content;
    Text viewerRun;
  };
  // A trimmed tag wins over the title in the file name; with neither, the name is just
  // LstArt_.TXT. An empty viewer means NOTEPAD.EXE, and the folder is accepted with or without its
  // final backslash.
  const Case cases[] = {
      {u"", u"|Articoli in esaurimento", u"", temp + u"LstArt_Articoli_.TXT", titled, u"NOTEPAD.EXE"},
      {u"Magazzino", u"|Articoli in esaurimento", u"", temp + u"LstArt_Magazzino_.TXT", titled, u"NOTEPAD.EXE"},
      {u" A ", u" vi | Articoli in esaurimento ", u"  C:\\  ", u"C:\\LstArt_A_.TXT", titled, u"vi"},
      {u"", u"", u"C:\\users", u"C:\\users\\LstArt_.TXT", body, u"NOTEPAD.EXE"},
      {u"", u"gedit|", u"D:\\", u"D:\\LstArt_.TXT", body, u"gedit"},
  };
  for (const Case& c : cases) {
    // A fresh platform for each case keeps starts at one entry; file() still reads through p_, so
    // both must map the drives alike.
    RecordingPlatform p;
    Cl_QOR q(p);
    q.List2TxtPth(list(rows, c.tag), c.viewer, c.folder, 3);
    EXPECT_EQ(file(c.path), c.content) << toUtf8(c.path);
    ASSERT_EQ(p.starts.size(), 1u);
    EXPECT_EQ(p.starts[0].commandLine, command(c.viewerRun, c.path));
    EXPECT_EQ(p.starts[0].windowStyle, 3);
  }
}

TEST_F(ListExport, TheRuleIsAsLongAsTheTitleOrTheFirstRow) {
  q_.Lst2TxtPth(list({u"Una riga lunga trenta caratteri", u"una riga ancora piu' lunga di tutte"}),
                u"|Elenco", u"C:\\");
  // The rule takes the longer of the title (6) and the first row (31), hence 31; the second row
  // has 35 characters and does not count.
  EXPECT_EQ(file(u"C:\\LstArt_Elenco_.TXT"),
            "Elenco\r\n" + std::string(31, '=') +
                "\r\nUna riga lunga trenta caratteri\r\nuna riga ancora piu' lunga di tutte\r\n");
  EXPECT_EQ(p_.starts.at(0).windowStyle, 1);
}

TEST_F(ListExport, List2TxtKeepsTheTagAsItIsAndMayOnlyWrite) {
  fs::create_directory(prefix_.dir() / "d" / "Export");
  // Here the second field is the folder, not a title, so no heading is written. A viewer of *
  // writes the file and starts nothing.
  q_.List2Txt(list({u"a", u"b"}, u" A "), u"*|D:\\Export");
  q_.List2Txt(list({u"c"}), u" * | D:\\Export\\ ");
  EXPECT_EQ(file(u"D:\\Export\\LstArt_ A _.TXT"), "a\r\nb\r\n");
  EXPECT_EQ(file(u"D:\\Export\\LstArt_.TXT"), "c\r\n");
  EXPECT_TRUE(p_.starts.empty());
  q_.List2Txt(list({u"d"}), u"|D:\\Export", 2);
  ASSERT_EQ(p_.starts.size(), 1u);
  EXPECT_EQ(p_.starts[0].commandLine, command(u"NOTEPAD.EXE", u"D:\\Export\\LstArt_.TXT"));
  EXPECT_EQ(p_.starts[0].windowStyle, 2);
}

// Windows finds the folder and the file whatever the case of their names: a
// second export replaces the file that is there.
TEST_F(ListExport, TheFolderAndTheFileAreFoundWithoutRegardToCase) {
  ScratchPrefix::write(prefix_.driveC() / "Export" / "lstart_.txt", "vecchio\r\n");
  q_.List2Txt(list({u"a"}), u"*|c:\\EXPORT");
  EXPECT_EQ(ScratchPrefix::read(prefix_.driveC() / "Export" / "lstart_.txt"), "a\r\n");
  q_.List2TxtPth(list({u"b"}), u"|Articoli", u"C:\\export\\");
  EXPECT_EQ(ScratchPrefix::read(prefix_.driveC() / "Export" / "LstArt_Articoli_.TXT"),
            "Articoli\r\n========\r\nb\r\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(prefix_.driveC() / "Export")) names.push_back(e.path().filename());
  // directory_iterator gives no fixed order; after sorting, capital L comes before small l.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LstArt_Articoli_.TXT", "lstart_.txt"}));
}

TEST_F(ListExport, Lst2TxtWritesBesideTheLibraryAndOpensNotepad) {
  const Text path = p_.moduleFolder() + u"\\LstArt_Lst2Txt_.TXT";
  q_.Lst2Txt(list({u"x"}, u"Lst2Txt"));
  EXPECT_EQ(file(path), "x\r\n");
  // Removed before the ASSERT below, which would end the test early and leave the file in the
  // module folder.
  fs::remove(p_.hostPath(path));
  ASSERT_EQ(p_.starts.size(), 1u);
  EXPECT_EQ(p_.starts[0].commandLine, command(u"NOTEPAD.EXE", path));
  EXPECT_EQ(p_.starts[0].windowStyle, 1);
}

TEST_F(ListExport, AnEmptyListWritesNothingAndStartsNothing) {
  // The tag fixes the name any of the four calls would have used, so two paths are enough to
  // check.
  const Bag empty = list({}, u"Vuoto");
  q_.List2TxtPth(empty, u"|Titolo", u"C:\\");
  q_.Lst2TxtPth(empty, u"|Titolo", u"C:\\");
  q_.List2Txt(empty, u"|C:\\");
  q_.Lst2Txt(empty);
  EXPECT_FALSE(exists(u"C:\\LstArt_Vuoto_.TXT"));
  EXPECT_FALSE(exists(p_.moduleFolder() + u"\\LstArt_Vuoto_.TXT"));
  EXPECT_TRUE(p_.starts.empty());
}

TEST_F(ListExport, AFailedExportLeavesNoFileNumberTaken) {
  // Asked again after both failures: the same number must come back, which shows that the file
  // opened by the second export was closed.
  const int16_t free = p_.files().freeFile();
  EXPECT_EQ(errorOf([&] { q_.List2Txt(list({u"a"}), u"|C:\\Manca"); }), kPathNotFound);
  // A list that claims a row it does not have fails while writing.
  const Bag liar = list({u"a"});
  // The count says 2 but List holds one element, so row 0 is written and reading row 1 raises the
  // error.
  liar->set(u"ListCount", Variant(int32_t{2}));
  EXPECT_EQ(errorOf([&] { q_.List2Txt(liar, u"*|C:\\"); }), kSubscript);
  EXPECT_EQ(p_.files().freeFile(), free);
  // The row written before the failure stays in the file.
  EXPECT_EQ(file(u"C:\\LstArt_.TXT"), "a\r\n");
  EXPECT_TRUE(p_.starts.empty());
  // A viewer that cannot be found is the file-not-found error, after the file.
  p_.findPrograms = true;
  EXPECT_EQ(errorOf([&] { q_.List2Txt(list({u"b"}), u"qor-no-such-viewer|C:\\"); }), kFileNotFound);
  EXPECT_EQ(file(u"C:\\LstArt_.TXT"), "b\r\n");
}

}  // namespace
