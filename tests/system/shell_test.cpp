#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace fs = std::filesystem;

namespace qor {
namespace {

using test::EnvVar;
using test::ScratchPrefix;

class Shell : public ::testing::Test {
 protected:
  // A program that writes the number of its arguments and each argument,
  // one a line, to `out`, replacing it whole.
  fs::path recorder(const std::string& name) {
    const fs::path script = scratch_.dir() / name;
    const std::string o = out_.string();
    ScratchPrefix::write(script, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                     o + ".tmp\"; mv \"" + o + ".tmp\" \"" + o + "\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }
  // What the started program wrote, once it has.
  std::string recorded() const {
    for (int i = 0; i < 500 && !fs::exists(out_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ScratchPrefix::read(out_);
  }

  ScratchPrefix scratch_;
  const fs::path out_ = scratch_.dir() / "args.txt";
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

TEST_F(Shell, EsploraCartellaStartsTheExplorerOnTheFolder) {
  o.EsploraCartella(u"C:\\Dati", true);
  o.EsploraCartella(u"C:\\Dati");
  o.EsploraCartella(u"");
  ASSERT_EQ(p.starts.size(), 3u);
  EXPECT_EQ(p.starts[0].commandLine, u"EXPLORER /e, /root,  C:\\Dati");
  EXPECT_EQ(p.starts[1].commandLine, u"EXPLORER  C:\\Dati");
  EXPECT_EQ(p.starts[2].commandLine, u"EXPLORER  ");
  for (const auto& s : p.starts) EXPECT_EQ(s.windowStyle, 1);
}

TEST_F(Shell, EsploraCartellaOpensTheFolderInTheFileManager) {
  EnvVar manager("QOR_FILE_MANAGER", recorder("manager.sh").string());
  p.runPrograms = true;
  o.EsploraCartella(u"C:\\Dati Clienti; rm -rf ~", true);
  ASSERT_EQ(p.starts.size(), 1u);
  EXPECT_EQ(recorded(), "1\n" + (scratch_.driveC() / "Dati Clienti; rm -rf ~").string() + "\n");

  EnvVar missing("QOR_FILE_MANAGER", "/no/such/file-manager");
  EXPECT_EQ(test::errorOf([&] { o.EsploraCartella(u"C:\\Dati"); }), kFileNotFound);
}

}  // namespace
}  // namespace qor
