// The files, shell and system members through the qor tool's batch mode, run
// as a process as a user runs it, in a prefix of the test's own: results,
// write-backs, errors, and the boxes, beeps and starts in "ui". The public-IP
// services are a server of the test on 127.0.0.1.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/http_server.h"
#include "support/scratch.h"
#include "support/test_util.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace qor::test {
namespace {

// Each test gets a prefix of its own, but the calls of one check go to a single process in order.
// A case therefore sees what earlier cases did on disk, and moving one can change the answers of
// those after it.
class SystemBatch : public ::testing::Test {
 protected:
  // The answer lines of the tool to these input lines, in one batch.
  std::vector<std::string> batch(const std::vector<std::string>& calls, const std::string& env) {
    // Only the standard output is kept; the exit status and standard error are dropped. The fixed
    // variables follow env, so they win over the same names in it. /bin/true as the file manager
    // ends at once and opens no window on the machine that runs the tests.
    return lines(runTool(scratch_.dir(), "--batch --regional it-IT", joinLines(calls),
                         env + " QOR_FILE_MANAGER=/bin/true QOR_DOWNLOAD_TIMEOUT=0.5")
                     .out);
  }

  struct Case {
    std::string call, answer;
  };
  // The cases are sent as lines of input and compared with the answers by position, so the tool
  // has to give exactly one line for each call. A failure prints the call it belongs to.
  void check(const std::vector<Case>& cases, const std::string& env = "") {
    std::vector<std::string> calls;
    for (const auto& c : cases) calls.push_back(c.call);
    const std::vector<std::string> answers = batch(calls, env);
    // The assertion leaves check when the counts differ, as after a crash halfway through the
    // batch; the loop below would otherwise read past the end of answers.
    ASSERT_EQ(answers.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(answers[i], cases[i].answer) << calls[i];
  }

  ScratchPrefix scratch_;
  // Taken from the password database for the effective user, not from a variable such as USER, so
  // the expected answers fit whichever account runs the tests.
  const std::string user_ = ::getpwuid(::geteuid())->pw_name;
};

// The byref list shows the arguments as they stand after the call: GetExtens cuts "Fatture." down
// to "Fatture", while the other calls here leave theirs alone. The order matters, since
// Is_PathWritable needs the folder that CreateFolder has just made.
TEST_F(SystemBatch, PathsFilesAndShell) {
  ScratchPrefix::write(scratch_.driveC() / "Dati" / "uno.txt", "uno\r\n");
  // This file has no final line end, so the joined file shows whether AppeFile adds one.
  ScratchPrefix::write(scratch_.driveC() / "Dati" / "due.txt", "due");
  check({
      {R"(["GetExtens","Fatture."])", R"({"result":"","byref":["Fatture"]})"},
      {R"(["GetFullFileName","Fatture.txt"])", R"({"result":"Fatture.txt.txt","byref":["Fatture.txt"]})"},
      {R"(["GetFileName","C:\\Dati\\"])", R"({"result":"","byref":["C:\\Dati\\"],"ui":[{"beep":true}]})"},
      {R"(["GetFileName","C:\\Dati\\ab"])",
       R"({"error":{"number":5,"description":"Invalid procedure call or argument"},"byref":["C:\\Dati\\ab"]})"},
      {R"(["FilExist","C:\\Dati\\*.TXT"])", R"({"result":true,"byref":["C:\\Dati\\*.TXT"]})"},
      {R"(["FilExist","C:\\Dati\\*.txt",true])",
       R"({"error":{"number":52,"description":"Bad file name or number"},"byref":["C:\\Dati\\*.txt",true]})"},
      {R"(["AppeFile","C:\\Dati\\uno.txt","C:\\Dati\\due.txt","C:\\Dati\\tre.txt"])",
       R"({"result":{"$":"empty"},"byref":["C:\\Dati\\uno.txt","C:\\Dati\\due.txt","C:\\Dati\\tre.txt"]})"},
      {R"(["AppeFile","C:\\Dati\\manca.txt","C:\\Dati\\due.txt","C:\\Dati\\tre.txt"])",
       R"({"result":{"$":"empty"},"byref":["C:\\Dati\\manca.txt","C:\\Dati\\due.txt","C:\\Dati\\tre.txt"],)"
       R"("ui":[{"box":{"text":"NON ESISTE IL FILE 'C:\\Dati\\manca.txt'","title":"AppeFile","icon":"critical","buttons":"ok","answer":"ok"}}]})"},
      {R"(["CreateFolder","C:\\Dati\\Nuova"])", R"({"result":true,"byref":["C:\\Dati\\Nuova"]})"},
      {R"(["Is_PathWritable","C:\\Dati\\Nuova"])", R"({"result":true,"byref":["C:\\Dati\\Nuova"]})"},
      {R"(["GetStrFile",7,1,3])",
       R"({"error":{"number":52,"description":"Bad file name or number"},"byref":[7,1,3]})"},
      {R"(["Ext2Pgm","htm"])", R"({"result":"/usr/bin/xdg-open","byref":["htm"]})"},
      // The batch answers No: nothing is started.
      {R"(["ApriSito","www.example.com"])",
       R"({"result":{"$":"empty"},"byref":["www.example.com"],"ui":[{"box":{"text":"Confermi collegamento Internet con\r\n\r\nwww.example.com","title":"ApriSito","icon":"question","buttons":"yesno","answer":"no"}}]})"},
      {R"(["ApriSito","  "])", R"({"result":{"$":"empty"},"byref":["  "],"ui":[{"beep":true}]})"},
      {R"(["EsploraCartella","C:\\Dati",true])",
       R"({"result":{"$":"empty"},"byref":["C:\\Dati",true],"ui":[{"start":{"command":"EXPLORER /e, /root,  C:\\Dati","style":1}}]})"},
  });
  // The second AppeFile call names the same output but has a missing input, so this also shows
  // that it left the result of the first call untouched.
  EXPECT_EQ(ScratchPrefix::read(scratch_.driveC() / "Dati" / "tre.txt"), "uno\r\ndue\r\n");
  // The folder was made and then tested for writing by the batch; being empty, it shows that no
  // test file stayed behind.
  EXPECT_TRUE(fs::is_empty(scratch_.driveC() / "Dati" / "Nuova"));
}

TEST_F(SystemBatch, SystemInformation) {
  // user_ is spliced in by closing one raw literal and opening the next, which is why some answers
  // break off at a quote. The i2 tag marks an Integer result, which a bare JSON number would not
  // tell from a Long.
  check({
      {R"(["GetSysDir",0,true])", R"({"result":"C:\\windows\\","byref":[0,true]})"},
      {R"(["GetSysDir",2])", R"({"result":"C:\\users\\)" + user_ + R"(\\AppData\\Local\\Temp","byref":[2]})"},
      {R"(["GetWinUserName"])", R"({"result":")" + user_ + R"(","byref":[]})"},
      {R"(["GetProviderType","Provider=SQLOLEDB;Server=x"])",
       R"({"result":{"$":"i2","v":1},"byref":["Provider=SQLOLEDB;Server=x"]})"},
      {R"(["Is_ThemeActive"])", R"({"result":true,"byref":[]})"},
      {R"(["Check_DLL"])", R"({"result":false,"byref":[]})"},
      {R"(["Test_DLL"])",
       R"({"result":false,"byref":[],"ui":[{"beep":true},{"box":{"text":"Alcuni componenti necessari al programma non sono registrati.\r\nReinstallare il programma.","title":"Test_DLL","icon":"exclamation","buttons":"ok","answer":"ok"}}]})"},
      {R"(["GrabWinKey"])",
       R"({"error":{"number":445,"description":"The product key is not available on this platform"},"byref":[]})"},
  });
}

// The two servers give addresses that differ in the last number, so each answer tells which
// service was asked: GetIP gets 34 from the plain text, SaveIP2Str gets 35 out of the HTML page.
TEST_F(SystemBatch, PublicIpFromALocalServer) {
  // The folder has to exist beforehand: it is an argument of SaveIP2Str, and is_empty throws on a
  // path that is missing.
  fs::create_directories(scratch_.driveC() / "Dati");
  // The body ends in a line end that must not show up in the result.
  LocalHttpServer text({200, "text/plain", "93.184.216.34\r\n"});
  LocalHttpServer page({200, "text/html",
                        "<body>\n<h1>Your IP Address: <span style=\"x;\">93.184.216.35</span></h1>\n"});
  // The URLs are in single quotes because this text becomes part of a shell command.
  check(
      {
          {R"(["GetIP"])", R"({"result":"93.184.216.34","byref":[]})"},
          {R"(["SaveIP2Str","C:\\Dati"])", R"({"result":"93.184.216.35","byref":["C:\\Dati"]})"},
          {R"(["SaveIP2Str"])", R"({"result":"93.184.216.35","byref":[]})"},
      },
      "QOR_IP_TEXT_URL='" + text.url() + "' QOR_IP_PAGE_URL='" + page.url() + "'");
  EXPECT_TRUE(fs::is_empty(scratch_.driveC() / "Dati"));
  // With neither service to be reached, both members return an empty text, without an error, a box
  // or a beep. This check starts a new process, so nothing carries over from the answers above.
  const std::string refused = LocalHttpServer::refusedUrl();
  check(
      {
          {R"(["GetIP"])", R"({"result":"","byref":[]})"},
          {R"(["SaveIP2Str","C:\\Dati"])", R"({"result":"","byref":["C:\\Dati"]})"},
      },
      "QOR_IP_TEXT_URL='" + refused + "' QOR_IP_PAGE_URL='" + refused + "'");
}

}  // namespace
}  // namespace qor::test
