/*
 * Checks how Cl_QOR learns the public IP address, with a local HTTP server standing in for both
 * services. Each test points the two URL variables at that server, or at an address that refuses
 * connections, calls GetIP, SaveIP or SaveIP2Str, and then checks both the answer and the file the
 * download leaves or removes. The download folder differs by member: the user's Temp, the module
 * folder, or one the caller names.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "qor/cl_qor.h"
#include "support/http_server.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace fs = std::filesystem;

namespace qor {
namespace {

using test::ScopedEnv;
using test::LocalHttpServer;
using test::ScratchPrefix;
using Reply = LocalHttpServer::Reply;

// The library's module folder, where SaveIP writes, as a test chooses it.
class ModulePlatform : public test::RecordingPlatform {
 public:
  Text module = u"C:\\Programmi\\Qor";
  Text moduleFolder() override { return module; }
};

// The address sits between ;"> and the next tag, padded with spaces, on an indented line in the
// middle of the page. SaveIP2Str has to find it there, while GetIP, which reads the first line,
// must refuse this page.
const std::string kPage =
    "<html><head><title>IP</title></head>\n"
    "<body>\n"
    "   <h1>Your IP Address: <span style=\"color:#06c;\">  93.184.216.34 </span></h1>\n"
    "<p>altro</p>\n"
    "</body></html>\n";

class PublicIp : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp_);
    fs::create_directories(scratch_.driveC() / "Dati");
    fs::create_directories(scratch_.driveC() / "Programmi" / "Qor");
  }
  // Serves the reply as both services.
  void serve(const Reply& reply) {
    server_ = std::make_unique<LocalHttpServer>(reply);
    // emplace destroys the old ScopedEnv before building the new one, so the variable first gets
    // its original value back. However often a test calls serve or refuse, the value restored at
    // the end is the one from before the test.
    text_.emplace("QOR_IP_TEXT_URL", server_->url("/ip"));
    page_.emplace("QOR_IP_PAGE_URL", server_->url("/page"));
  }
  void refuse() {
    server_.reset();
    text_.emplace("QOR_IP_TEXT_URL", LocalHttpServer::refusedUrl());
    page_.emplace("QOR_IP_PAGE_URL", LocalHttpServer::refusedUrl());
  }
  static bool empty(const fs::path& folder) { return fs::is_empty(folder); }

  ScratchPrefix scratch_;
  // Kept short because some replies are held back for 60 seconds, and those rows would otherwise
  // wait for them.
  ScopedEnv timeout_{"QOR_DOWNLOAD_TIMEOUT", "0.5"};
  std::unique_ptr<LocalHttpServer> server_;
  std::optional<ScopedEnv> text_, page_;
  ModulePlatform p;
  Cl_QOR o{p};
  // Must stay below scratch_ and p: members are initialised in the order of declaration, and this
  // path is built from both.
  const fs::path temp_ = scratch_.driveC() / "users" / toUtf8(p.userName()) / "AppData" / "Local" / "Temp";
};

TEST_F(PublicIp, GetIPReadsTheFirstLineOfThePlainAnswer) {
  struct Case {
    Reply reply;
    Text expected;
  };
  // The row with a zero byte is joined from std::string parts, because a plain literal would end
  // at that byte. An address must fill the whole trimmed line: three groups, a group of 999 or
  // anything after it gives an empty text.
  const std::vector<Case> cases = {
      {{200, "text/plain", "93.184.216.34\r\n"}, u"93.184.216.34"},
      {{200, "text/plain", " 93.184.216.34 "}, u"93.184.216.34"},
      {{200, "text/plain", "2001:db8::1\n"}, u"2001:db8::1"},
      // Only an address is an answer: a page, a command or control bytes are none.
      {{200, "text/html", kPage}, u""},
      {{200, "text/plain", std::string("1.1.1.1") + '\0' + "\";touch /tmp/x"}, u""},
      {{200, "text/plain", "1.1.1.1;touch /tmp/x\r\n"}, u""},
      {{200, "text/plain", "1.1.1.1\x01\r\n"}, u""},
      {{200, "text/plain", "1.1.1\r\n"}, u""},
      {{200, "text/plain", "999.1.1.1\r\n"}, u""},
      {{200, "text/plain", ""}, u""},
      {{404, "text/plain", "93.184.216.34"}, u""},
      {{200, "text/plain", "1.2.3.4", std::chrono::seconds(60)}, u""},  // past the time-out
  };
  for (const auto& c : cases) {
    // Without a file from before, a failed download could not be told from one that falls back on
    // an old answer.
    ScratchPrefix::write(temp_ / "MYIP.txt", "10.0.0.1\r\n");  // an old answer
    p.events = 0;
    serve(c.reply);
    EXPECT_EQ(o.GetIP(), c.expected) << c.reply.body;
    EXPECT_EQ(p.events, 1);  // the old file went, and the windows got to repaint
    // The answer stays; a failed download leaves none.
    EXPECT_EQ(fs::exists(temp_ / "MYIP.txt"), c.reply.status == 200 && c.reply.delay.count() == 0);
    EXPECT_FALSE(p.files().isOpen(1));
  }
  refuse();
  EXPECT_EQ(o.GetIP(), u"");
  EXPECT_TRUE(empty(temp_));
}

// The result is true even when the connection is refused; it is false here only when the module
// folder lies on a drive that is not mapped. Callers have to look for the file to know whether an
// address arrived.
TEST_F(PublicIp, SaveIPWritesBesideTheModuleAndCannotTellAFailure) {
  const fs::path file = scratch_.driveC() / "Programmi" / "Qor" / "MYIP.txt";
  serve({200, "text/plain", "93.184.216.34\r\n"});
  EXPECT_TRUE(o.SaveIP());
  EXPECT_EQ(ScratchPrefix::read(file), "93.184.216.34\r\n");
  EXPECT_EQ(server_->requests(), 1);

  refuse();
  EXPECT_TRUE(o.SaveIP());
  EXPECT_FALSE(fs::exists(file));  // the old answer went first

  ScopedEnv noDrive("QOR_DRIVE_Q", nullptr);
  p.module = u"Q:\\Qor";
  EXPECT_FALSE(o.SaveIP());
}

TEST_F(PublicIp, SaveIP2StrFindsTheAddressInThePageAndLeavesNoFile) {
  struct Case {
    Reply reply;
    Text expected;
  };
  // Where no line carries the marker, the last line is trimmed and judged instead: "  ::1  " is
  // accepted and "ultima riga" is not. Text found after the marker gets the same check, so an
  // address followed by other characters gives an empty text.
  const std::vector<Case> cases = {
      {{200, "text/html", kPage}, u"93.184.216.34"},
      {{200, "text/plain", "93.184.216.34\n"}, u"93.184.216.34"},  // the last line read
      {{200, "text/html", "<p>nulla</p>\n   ultima riga  \n"}, u""},  // not an address
      {{200, "text/html", "<p>nulla</p>\n  ::1  \n"}, u"::1"},
      {{200, "text/html",
        "<h1>Your IP Address: <span style=\"color:#06c;\">1.1.1.1\x7f;touch /tmp/x</span></h1>\n"},
       u""},
      {{200, "text/html", "<h1>Your IP Address: 93.184.216.34</h1>\n"}, u""},  // no ';">'
      {{200, "text/html", ""}, u""},
      {{404, "text/html", kPage}, u""},
      {{200, "text/html", kPage, std::chrono::seconds(60)}, u""},
  };
  // The folder works with or without its final bar, and an empty one means the user's Temp.
  for (const Text app : {u"C:\\Dati", u"C:\\Dati\\", u""}) {
    const fs::path folder = app.empty() ? temp_ : scratch_.driveC() / "Dati";
    for (const auto& c : cases) {
      ScratchPrefix::write(folder / "CHKIP.txt", "vecchio\r\n");
      serve(c.reply);
      EXPECT_EQ(o.SaveIP2Str(app), c.expected) << toUtf8(app) << " " << c.reply.body;
      // The folder holds nothing but CHKIP.txt, so an empty folder proves that both the old file
      // and the new download are gone, after failures too.
      EXPECT_TRUE(empty(folder)) << toUtf8(app) << " " << c.reply.body;
      EXPECT_FALSE(p.files().isOpen(1));
    }
    refuse();
    EXPECT_EQ(o.SaveIP2Str(app), u"");
    EXPECT_TRUE(empty(folder));
  }
  EXPECT_EQ(o.SaveIP2Str(u"C:\\Manca"), u"");  // a folder that is not there
}

}  // namespace
}  // namespace qor
