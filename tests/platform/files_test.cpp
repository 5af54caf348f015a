#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "qor/platform.h"
#include "support/test_util.h"

namespace fs = std::filesystem;
using qor::FileMode;
using qor::FileTable;
using qor::Text;

namespace {

using qor::test::errorOf;

class PlatformFiles : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) const {
    qor::test::writeFile(dir_ / name, bytes);
  }
  std::string read(const std::string& name) const { return qor::test::readFile(dir_ / name); }

  qor::test::ScratchFolder scratch_;
  // A reference into `scratch_`, so it must stay declared after it.
  const fs::path& dir_ = scratch_.path();
  FileTable files_;
};

TEST_F(PlatformFiles, OutputWritesAnsiLinesWithCrLfAndAppendAddsToThem) {
  files_.open(1, scratch_ / "out.txt", FileMode::Output);
  files_.printLine(1, u"Citt\u00e0 \u20ac");
  files_.print(1, u"senza fine");
  files_.close(1);
  EXPECT_EQ(read("out.txt"), "Citt\xe0 \x80\r\nsenza fine");

  files_.open(1, scratch_ / "out.txt", FileMode::Append);
  // The file ended without a line end, so this empty line only completes "senza fine"; it does not
  // show up as a blank line.
  files_.printLine(1, u"");
  files_.printLine(1, u"dopo");
  files_.close(1);
  EXPECT_EQ(read("out.txt"), "Citt\xe0 \x80\r\nsenza fine\r\ndopo\r\n");

  files_.open(1, scratch_ / "out.txt", FileMode::Output);  // emptied
  files_.close(1);
  EXPECT_EQ(read("out.txt"), "");
}

// The runtime writes a text in the ANSI code page, where every code below
// 256 is its own byte (the C1 characters too) and a character the page lacks
// is "?".
TEST_F(PlatformFiles, PrintWritesC1CharactersAsTheirOwnBytes) {
  files_.open(1, scratch_ / "c1.txt", FileMode::Output);
  files_.printLine(1, u"\u0080\u0085\u009F\u20AC\u2026\u0100");
  files_.close(1);
  EXPECT_EQ(read("c1.txt"), "\x80\x85\x9F\x80\x85?\r\n");
}

TEST_F(PlatformFiles, AppendAndBinaryCreateAMissingFile) {
  files_.open(1, scratch_ / "a.txt", FileMode::Append);
  files_.open(2, scratch_ / "b.bin", FileMode::Binary);
  // Closes both numbers at once; the files must exist although nothing was written to them.
  files_.closeAll();
  EXPECT_TRUE(fs::exists(scratch_ / "a.txt"));
  EXPECT_TRUE(fs::exists(scratch_ / "b.bin"));
  EXPECT_FALSE(files_.isOpen(1));
  EXPECT_FALSE(files_.isOpen(2));
}

TEST_F(PlatformFiles, LineInputTakesEveryKindOfLineEnd) {
  struct Case {
    std::string bytes;
    std::vector<Text> lines;
  };
  // CR, LF and CRLF each end one line, and a final line end opens no further line. In
  // "uno\r\r\ndue" the first CR ends "uno" and the CRLF after it ends an empty line, so three
  // lines come out.
  const std::vector<Case> cases = {
      {"", {}},
      {"uno", {u"uno"}},
      {"uno\r\ndue\r\n", {u"uno", u"due"}},
      {"uno\ndue", {u"uno", u"due"}},
      {"uno\rdue\r", {u"uno", u"due"}},
      {"uno\r\r\ndue", {u"uno", u"", u"due"}},
      {"\n\r\n", {u"", u""}},
      {"\xe8\x80", {u"\u00e8\u20ac"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    write("in.txt", c.bytes);
    files_.open(3, scratch_ / "in.txt", FileMode::Input);
    std::vector<Text> lines;
    while (!files_.eof(3)) lines.push_back(files_.lineInput(3));
    EXPECT_EQ(lines, c.lines);
    // Reading on after the last line is an error, not an empty line, so callers have to ask `eof`
    // first.
    EXPECT_EQ(errorOf([&] { files_.lineInput(3); }), qor::kInputPastEnd);
    files_.close(3);
  }
}

TEST_F(PlatformFiles, BinaryReadsBytesAtOneBasedPositions) {
  // The explicit length 5 keeps the NUL inside the data; a plain literal would stop at it.
  write("data.bin", std::string("ABC\0\xff", 5));
  files_.open(7, scratch_ / "data.bin", FileMode::Binary);
  EXPECT_EQ(files_.lof(7), 5);
  EXPECT_EQ(files_.getBytes(7, 1, 3), "ABC");
  EXPECT_EQ(files_.getBytes(7, 4, 2), std::string("\0\xff", 2));
  EXPECT_EQ(files_.getBytes(7, 2, 1), "B");
  EXPECT_EQ(files_.getBytes(7, 4, 100), std::string("\0\xff", 2));  // cut at the end
  // Position 6 is just past the five bytes and gives an empty result, whereas position 0 below is
  // an error.
  EXPECT_EQ(files_.getBytes(7, 6, 1), "");
  EXPECT_EQ(errorOf([&] { files_.getBytes(7, 0, 1); }), 63);
}

TEST_F(PlatformFiles, LofCountsWhatIsStillBuffered) {
  files_.open(1, scratch_ / "out.txt", FileMode::Output);
  files_.printLine(1, u"abc");
  // Three letters plus CR and LF make 5, counted before the file is closed.
  EXPECT_EQ(files_.lof(1), 5);
  EXPECT_TRUE(files_.eof(1));
}

TEST_F(PlatformFiles, FreeFileIsTheLowestFreeNumberUpTo255) {
  write("in.txt", "x");
  EXPECT_EQ(files_.freeFile(), 1);
  files_.open(1, scratch_ / "in.txt", FileMode::Input);
  files_.open(2, scratch_ / "in.txt", FileMode::Input);  // reading twice is allowed
  // A number above 255 can be opened, but `freeFile` does not hand it out; with 1 and 2 taken it
  // offers 3.
  files_.open(300, scratch_ / "in.txt", FileMode::Input);
  EXPECT_EQ(files_.freeFile(), 3);
  files_.close(1);
  EXPECT_EQ(files_.freeFile(), 1);
  // Fills the gaps left among 1 to 255. Number 2 is still open from above, and opening it again
  // would raise an error.
  for (int16_t n = 1; n <= 255; ++n) {
    if (!files_.isOpen(n)) files_.open(n, scratch_ / "in.txt", FileMode::Input);
  }
  EXPECT_EQ(errorOf([&] { files_.freeFile(); }), qor::kTooManyFiles);
}

TEST_F(PlatformFiles, TheDestructorClosesAndFlushes) {
  {
    // The inner scope ends the table without a `close`, so the bytes read below can only have been
    // written out by its destructor.
    FileTable table;
    table.open(1, scratch_ / "out.txt", FileMode::Output);
    table.printLine(1, u"resta");
  }
  EXPECT_EQ(read("out.txt"), "resta\r\n");
}

TEST_F(PlatformFiles, ErrorsAreTheRuntimes) {
  write("in.txt", "x\r\n");
  fs::create_directory(scratch_ / "folder");
  // Numbers 1, 2 and 4 stay open, one for each of three modes, while 3 and 9 are left free. The
  // cases below rely on that: 3 stands for a number not open, 9 for an open that must fail.
  files_.open(1, scratch_ / "in.txt", FileMode::Input);
  files_.open(2, scratch_ / "out.txt", FileMode::Output);
  files_.open(4, scratch_ / "data.bin", FileMode::Binary);

  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  // Sharing is judged by the file and not by its spelling, so "/./out.txt" clashes with "out.txt".
  // A file open for reading may be read again but not written, and a file being written may not be
  // opened a second time even for reading.
  const std::vector<Case> cases = {
      {"missing file", [&] { files_.open(9, scratch_ / "none.txt", FileMode::Input); },
       qor::kFileNotFound},
      {"missing folder, input", [&] { files_.open(9, scratch_ / "no/x.txt", FileMode::Input); },
       qor::kPathNotFound},
      {"missing folder, output", [&] { files_.open(9, scratch_ / "no/x.txt", FileMode::Output); },
       qor::kPathNotFound},
      {"a file as folder", [&] { files_.open(9, scratch_ / "in.txt/x", FileMode::Output); },
       qor::kPathNotFound},
      {"folder, input", [&] { files_.open(9, scratch_ / "folder", FileMode::Input); },
       qor::kPathFileAccess},
      {"folder, output", [&] { files_.open(9, scratch_ / "folder", FileMode::Output); },
       qor::kPathFileAccess},
      {"number 0", [&] { files_.open(0, scratch_ / "in.txt", FileMode::Input); },
       qor::kBadFileNameOrNumber},
      {"number 512", [&] { files_.open(512, scratch_ / "in.txt", FileMode::Input); },
       qor::kBadFileNameOrNumber},
      {"not open", [&] { files_.printLine(3, u"x"); }, qor::kBadFileNameOrNumber},
      {"eof not open", [&] { files_.eof(3); }, qor::kBadFileNameOrNumber},
      {"lof not open", [&] { files_.lof(511); }, qor::kBadFileNameOrNumber},
      {"close out of range", [&] { files_.close(-1); }, qor::kBadFileNameOrNumber},
      {"number in use", [&] { files_.open(1, scratch_ / "other.txt", FileMode::Output); },
       qor::kFileAlreadyOpen},
      {"written file again", [&] { files_.open(9, scratch_ / "out.txt", FileMode::Input); },
       qor::kFileAlreadyOpen},
      {"read file for output", [&] { files_.open(9, scratch_ / "in.txt", FileMode::Append); },
       qor::kFileAlreadyOpen},
      {"same file other spelling",
       [&] { files_.open(9, dir_.string() + "/./out.txt", FileMode::Append); },
       qor::kFileAlreadyOpen},
      {"print on input", [&] { files_.printLine(1, u"x"); }, qor::kBadFileMode},
      {"print on binary", [&] { files_.print(4, u"x"); }, qor::kBadFileMode},
      {"line input on output", [&] { files_.lineInput(2); }, qor::kBadFileMode},
      {"line input on binary", [&] { files_.lineInput(4); }, qor::kBadFileMode},
      {"bytes from input", [&] { files_.getBytes(1, 1, 1); }, qor::kBadFileMode},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(c.call), c.error) << c.what;
  }
  // A failed open must not leave its number taken.
  EXPECT_FALSE(files_.isOpen(9));
  // Still empty, so no refused call wrote to the file behind number 2.
  EXPECT_EQ(read("out.txt"), "");
}

// With no number open there is no other file to compare with, and the
// refusal of a folder is the opening's own, in every mode and in a whole write.
TEST_F(PlatformFiles, AFolderIsRefusedWithNoNumberOpen) {
  fs::create_directory(scratch_ / "folder");
  for (FileMode mode : {FileMode::Input, FileMode::Output, FileMode::Append, FileMode::Binary}) {
    EXPECT_EQ(errorOf([&] { files_.open(1, scratch_ / "folder", mode); }), qor::kPathFileAccess)
        << static_cast<int>(mode);
    EXPECT_FALSE(files_.isOpen(1));
  }
  for (FileMode mode : {FileMode::Output, FileMode::Append}) {
    EXPECT_EQ(errorOf([&] { files_.writeWhole(scratch_ / "folder", "x", mode); }),
              qor::kPathFileAccess)
        << static_cast<int>(mode);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

TEST_F(PlatformFiles, PermissionDeniedIsAnAccessError) {
  // Root passes permission checks, so both opens below would succeed and the test would fail for
  // no fault of the table.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  write("locked.txt", "x");
  fs::permissions(scratch_ / "locked.txt", fs::perms::none);
  fs::create_directory(scratch_ / "shut");
  // The folder can be listed and entered but not written to, so it is the creation of the new file
  // that is denied.
  fs::permissions(scratch_ / "shut", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(errorOf([&] { files_.open(1, scratch_ / "locked.txt", FileMode::Input); }),
            qor::kPathFileAccess);
  EXPECT_EQ(errorOf([&] { files_.open(1, scratch_ / "shut/new.txt", FileMode::Output); }),
            qor::kPathFileAccess);
}

// The numbers belong to the process, as the runtime's did: a number opened
// through one platform object is open for every other one.
TEST_F(PlatformFiles, OneTableForTheWholeProcess) {
  qor::LinuxPlatform first, second;
  write("shared.txt", "x");
  // The shared table may already hold numbers opened elsewhere in this process, so a free one is
  // asked for instead of assuming 1.
  const int16_t n = first.files().freeFile();
  first.files().open(n, scratch_ / "shared.txt", FileMode::Input);
  EXPECT_TRUE(second.files().isOpen(n));
  EXPECT_TRUE(qor::currentPlatform().files().isOpen(n));
  // The table outlives this test, so the number has to be given back here.
  first.files().close(n);
}

TEST_F(PlatformFiles, CloseOfANumberNotOpenDoesNothing) {
  // Closing an unused number in range passes silently; one out of range raises an error, as the
  // table of errors above checks with -1.
  files_.close(5);
  files_.closeAll();
  EXPECT_FALSE(files_.isOpen(5));
}

}  // namespace
