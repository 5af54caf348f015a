#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "qor/platform.h"
#include "support/http_server.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace fs = std::filesystem;

namespace qor {
namespace {

using test::ScopedEnv;
using test::LocalHttpServer;
using test::ScratchPrefix;

class PlatformDownload : public ::testing::Test {
 protected:
  // Only what the test put there: no part file is ever left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(scratch_.driveC())) out.push_back(e.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }

  ScratchPrefix scratch_;
  ScopedEnv timeout_{"QOR_DOWNLOAD_TIMEOUT", "0.5"};
  LinuxPlatform platform_;
  const Text file_ = u"C:\\MYIP.txt";
  // Built from `scratch_`, which must therefore stay declared above it. It is the host side of
  // `file_`.
  const fs::path host_ = scratch_.driveC() / "MYIP.txt";
};

TEST_F(PlatformDownload, StoresAWholeAnswer) {
  LocalHttpServer server({200, "text/plain", "93.184.216.34\r\n"});
  EXPECT_TRUE(platform_.downloadToFile(server.url("/ip"), file_));
  EXPECT_EQ(ScratchPrefix::read(host_), "93.184.216.34\r\n");
  EXPECT_EQ(server.requests(), 1);

  // An empty body is still a whole answer: the file is emptied, not kept.
  LocalHttpServer empty({200, "text/plain", ""});
  EXPECT_TRUE(platform_.downloadToFile(empty.url(), file_));
  EXPECT_EQ(ScratchPrefix::read(host_), "");
  EXPECT_EQ(names(), std::vector<std::string>{"MYIP.txt"});
}

// The target is found as Windows finds a file, without regard to case: the
// download replaces the file there instead of adding a second spelling.
TEST_F(PlatformDownload, TheTargetIsFoundWithoutRegardToCase) {
  ScratchPrefix::write(host_, "vecchio");
  LocalHttpServer server({200, "text/plain", "1.2.3.4"});
  EXPECT_TRUE(platform_.downloadToFile(server.url(), u"c:\\myip.TXT"));
  EXPECT_EQ(ScratchPrefix::read(host_), "1.2.3.4");
  EXPECT_EQ(names(), std::vector<std::string>{"MYIP.txt"});
}

TEST_F(PlatformDownload, AFailureLeavesTheFileAsItWas) {
  LocalHttpServer notFound({404, "text/html", "<h1>Not Found</h1>"});
  LocalHttpServer slow({200, "text/plain", "1.2.3.4", std::chrono::seconds(60)});
  // One byte over 1 MiB, 1,048,577 in all, is already refused.
  LocalHttpServer huge({200, "text/plain", std::string((1 << 20) + 1, 'x')});
  const std::string refused = LocalHttpServer::refusedUrl();
  const std::string urls[] = {
      notFound.url(),
      slow.url(),
      huge.url(),
      refused,
      "file:///etc/hostname",  // only http and https
      "ftp://127.0.0.1/x",
      "not a url",
  };
  for (const std::string& url : urls) {
    // Written afresh for each address, so damage done by one case cannot hide in the next.
    ScratchPrefix::write(host_, "vecchio");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform_.downloadToFile(url, file_)) << url;
    // The time-out holds: far below the server's minute of silence.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << url;
    EXPECT_EQ(ScratchPrefix::read(host_), "vecchio") << url;
    EXPECT_EQ(names(), std::vector<std::string>{"MYIP.txt"}) << url;
  }
  // One request only: a timed-out download is not tried again.
  EXPECT_EQ(slow.requests(), 1);
}

TEST_F(PlatformDownload, ServiceAddressesAreSettings) {
  {
    ScopedEnv text("QOR_IP_TEXT_URL", nullptr), page("QOR_IP_PAGE_URL", nullptr);
    EXPECT_EQ(platform_.serviceAddress(Platform::Service::IpText), "https://api.ipify.org");
    EXPECT_EQ(platform_.serviceAddress(Platform::Service::IpPage), "https://checkip.amazonaws.com");
  }
  ScopedEnv text("QOR_IP_TEXT_URL", "http://127.0.0.1:1/a"), page("QOR_IP_PAGE_URL", "http://127.0.0.1:1/b");
  EXPECT_EQ(platform_.serviceAddress(Platform::Service::IpText), "http://127.0.0.1:1/a");
  EXPECT_EQ(platform_.serviceAddress(Platform::Service::IpPage), "http://127.0.0.1:1/b");
}

TEST_F(PlatformDownload, AFolderThatTakesNoFileOrAnUnmappedDriveIsNoDownload) {
  LocalHttpServer server({200, "text/plain", "1.2.3.4"});
  EXPECT_FALSE(platform_.downloadToFile(server.url(), u"C:\\Manca\\MYIP.txt"));
  EXPECT_FALSE(platform_.downloadToFile(server.url(), u"/proc/MYIP.txt"));
  ScopedEnv noDrive("QOR_DRIVE_Q", nullptr);
  // An unmapped drive raises an error, while a folder that cannot take the file only gives false.
  EXPECT_EQ(test::errorOf([&] { platform_.downloadToFile(server.url(), u"Q:\\MYIP.txt"); }),
            kPathNotFound);
  // The target is checked before the network is used, so none of the three calls reached the
  // server.
  EXPECT_EQ(server.requests(), 0);
}

}  // namespace
}  // namespace qor
