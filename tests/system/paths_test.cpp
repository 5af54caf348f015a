/*
 * Checks how Cl_QOR cuts a path into folder, name and extension. Each test walks a table of paths
 * with their expected results, and the paths are plain texts that need no file on disk. GetExtens,
 * GetFullFileName and GetFileNameOnly can also change the variable they are given, so their tables
 * hold its content after the call as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;

class PathSplitting : public ::testing::Test {
 protected:
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

struct Split {
  Text path, expected;
};

TEST_F(PathSplitting, OnlyNameGetPathNameAndFixBarPth) {
  // The name starts after the last backslash and ends before its last dot. A dot in a folder name
  // does not count, so C:\Dati.2006\LEGGIMI gives LEGGIMI.
  const std::vector<Split> onlyName = {
      {u"C:\\Dati\\Fatture.2006.txt", u"Fatture.2006"},
      {u"LEGGIMI", u"LEGGIMI"},
      {u"C:\\Dati.2006\\LEGGIMI", u"LEGGIMI"},
      {u"C:\\Dati\\", u""},
      {u".txt", u""},
      {u"C:/Dati/a.txt", u"C:/Dati/a"},  // "/" is not a separator
  };
  for (const auto& c : onlyName) EXPECT_EQ(o.OnlyName(c.path), c.expected) << toUtf8(c.path);

  const std::vector<Split> pathName = {
      {u"C:\\Dati\\Fatture.txt", u"C:\\Dati\\"},
      {u"Fatture.txt", u""},
      {u"\\\\server\\share\\a", u"\\\\server\\share\\"},
  };
  for (const auto& c : pathName) EXPECT_EQ(o.GetPathName(c.path), c.expected) << toUtf8(c.path);

  // A backslash is added only where a non-empty path lacks one; a doubled one is not reduced.
  const std::vector<Split> fixBar = {
      {u"", u""},
      {u"C:\\", u"C:\\"},
      {u"C:\\Dati", u"C:\\Dati\\"},
      {u"C:\\Dati\\\\", u"C:\\Dati\\\\"},
  };
  for (const auto& c : fixBar) EXPECT_EQ(o.FixBarPth(c.path), c.expected) << toUtf8(c.path);
}

struct Rewritten {
  Text path, expected, pathAfter;
};

TEST_F(PathSplitting, GetExtensDropsAFinalDotFromTheCallersText) {
  // The extension is all that follows the last dot of the whole path, even when that dot belongs
  // to a folder. Just one final dot is dropped, so "a.." becomes "a.".
  const std::vector<Rewritten> cases = {
      {u"Fatture.", u"", u"Fatture"},
      {u"Fatture", u"", u"Fatture"},
      {u"C:\\Dati\\a.b.txt", u"txt", u"C:\\Dati\\a.b.txt"},
      {u"C:\\Dati.2006\\LEGGIMI", u"2006\\LEGGIMI", u"C:\\Dati.2006\\LEGGIMI"},
      {u"a..", u"", u"a."},
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    // The member writes into its argument, so it gets a copy and the table row stays as it is.
    Text path = c.path;
    EXPECT_EQ(o.GetExtens(path), c.expected) << toUtf8(c.path);
    EXPECT_EQ(path, c.pathAfter) << toUtf8(c.path);
  }
}

TEST_F(PathSplitting, GetFileNameDropsFourCharactersAfterAFolder) {
  // The part after the last backslash is trimmed and then loses four characters, whatever they
  // are: Foto.jpeg has nine and keeps "Foto.". Without a backslash the text comes back whole.
  const std::vector<Split> cases = {
      {u"C:\\Dati\\Fatture.txt", u"Fatture"},
      {u"C:\\Dati\\Foto.jpeg", u"Foto."},
      {u"Fatture.txt", u"Fatture.txt"},
      {u"C:\\Dati\\  abcd  ", u""},
      {u"C:\\Dati\\ LEGGIMI", u"LEG"},
  };
  for (const auto& c : cases) EXPECT_EQ(o.GetFileName(c.path), c.expected) << toUtf8(c.path);
  EXPECT_EQ(p.beeps, 0);

  EXPECT_EQ(o.GetFileName(u"C:\\Dati\\"), u"");
  EXPECT_EQ(o.GetFileName(u"C:\\Dati\\   "), u"");
  // One beep for each of the two blank names.
  EXPECT_EQ(p.beeps, 2);

  // Fewer than four characters remain after trimming, so there are not four to drop; exactly four,
  // as in "abcd" above, still works and gives an empty text.
  for (const Text path : {u"C:\\Dati\\a", u"C:\\Dati\\abc", u"\\ ab "}) {
    EXPECT_EQ(errorOf([&] { o.GetFileName(path); }), kInvalidCall) << toUtf8(path);
  }
}

TEST_F(PathSplitting, GetFullFileNameAndGetFileNameOnly) {
  // The results are the GetFileName part followed by the extension. "Fatture." has eight
  // characters and gives "Fatt", so the name is cut before the final dot is dropped.
  const std::vector<Rewritten> full = {
      {u"C:\\Dati\\Fatture.txt", u"Fatture.txt", u"C:\\Dati\\Fatture.txt"},
      {u"Fatture.txt", u"Fatture.txt.txt", u"Fatture.txt"},
      {u"C:\\Dati\\LEGGIMI", u"LEG", u"C:\\Dati\\LEGGIMI"},
      {u"C:\\Dati\\Fatture.", u"Fatt", u"C:\\Dati\\Fatture"},
  };
  for (const auto& c : full) {
    Text path = c.path;
    EXPECT_EQ(o.GetFullFileName(path), c.expected) << toUtf8(c.path);
    EXPECT_EQ(path, c.pathAfter) << toUtf8(c.path);
  }

  const std::vector<Rewritten> only = {
      {u"C:\\Dati\\Fatture.2006.txt", u"Fatture.2006", u"C:\\Dati\\Fatture.2006.txt"},
      {u"Fatture.txt", u"Fatture", u"Fatture.txt"},
      {u"Fatture.", u"Fatture", u"Fatture"},
      {u"Fatture", u"Fatture", u"Fatture"},
      {u"C:\\Dati\\ LEGGIMI ", u"LEGGIMI", u"C:\\Dati\\ LEGGIMI "},
      {u"C:\\Dati.2006\\LEGGIMI", u"LEGGIMI", u"C:\\Dati.2006\\LEGGIMI"},
  };
  for (const auto& c : only) {
    Text path = c.path;
    EXPECT_EQ(o.GetFileNameOnly(path), c.expected) << toUtf8(c.path);
    EXPECT_EQ(path, c.pathAfter) << toUtf8(c.path);
  }
}

}  // namespace
}  // namespace qor
