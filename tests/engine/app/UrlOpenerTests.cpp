/*
 * Checks which addresses the game may open and what happens to the rest. WhyUrlRefused gives a
 * reason, or an empty text when the address is allowed, and both openers are expected to refuse by
 * the same rules. The recording opener is checked through its list and its log, while the system
 * opener is run against a small shell script that reports the arguments it received. That script
 * runs as a separate process, so its result has to be waited for.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

#include "engine/app/DebugLog.h"
#include "engine/app/UrlOpener.h"

namespace sky {
namespace {

TEST(UrlOpener, AllowsOnlySafeSchemesAndWellFormedAddresses) {
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=a", true},
      {"http://example.com", true},
      {"HTTPS://ok.example", true},
      {"HtTp://ok.example/path#frag", true},
      {"market://details?id=a", true},
      {"MARKET://details?id=a", true},
      {"itms-apps://itunes.apple.com/app/id1", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,hi", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"ftp://example.com", false},
      {"https://x y", false},
      {"https://example.com\nfile:///etc/passwd", false},
      {"https://example.com\r\n", false},
      {std::string("https://example.com\0evil", 24), false},
      {"https://example.com\t", false},
      {"https://example.com\x7f", false},
      {" https://example.com", false},
      {"", false},
      {"https:", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https:example.com", false},
      {"market:", false},
      {"://example.com", false},
      {"example.com", false},
      {"1https://example.com", false},
      {"ht tps://example.com", false},
      {"https-evil://example.com", false},
      {"itms-apps-x://example.com", false},
  };
  // Schemes match as a whole and in any letter case: "HTTPS" passes, while "https-evil" and
  // "itms-apps-x" fail although they begin with an allowed name.
  for (const Case& c : cases) EXPECT_EQ(WhyUrlRefused(c.url).empty(), c.allowed) << '"' << c.url << '"';
}

TEST(UrlOpener, RecordsAllowedAndLogsRefused) {
  DebugLog log;
  RecordingUrlOpener opener(&log);
  EXPECT_TRUE(opener.Open("market://details?id=com.quillfen.skylinestunts"));
  EXPECT_FALSE(opener.Open("javascript:alert(1)"));
  EXPECT_FALSE(opener.Open("https://x y"));
  EXPECT_FALSE(opener.Open(""));
  EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"market://details?id=com.quillfen.skylinestunts"}));

  std::vector<std::string> lines = log.Lines();
  // Three refusals give three lines, so the allowed address logged nothing. The test must stop
  // here on a mismatch, since lines[0] is read next.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Refused to open address: scheme \"javascript\" not allowed");
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("Refused to open address: ", 0), 0u) << line;
}

TEST(UrlOpener, NullLogIsFine) {
  RecordingUrlOpener opener(nullptr);
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_TRUE(opener.Opened().empty());
}

// A stand-in opener program that writes its arguments to a file, one per line.
class SystemOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both fixture tests may run in one process and so share this path. TearDown deletes the
    // folder, otherwise an old args.txt would pass for the next test's result.
    dir_ = std::filesystem::temp_directory_path() / ("sky-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    program_ = (dir_ / "fake-open").string();
    out_ = dir_ / "args.txt";
    std::ofstream script(program_);
    // The script writes the argument count and then each argument to args.tmp, and only then
    // renames it to args.txt. WaitForArgs looks for the final name, so it cannot read a
    // half-written file.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir_ / "args.tmp").string() << "\"\nmv \""
           << (dir_ / "args.tmp").string() << "\" \"" << out_.string() << "\"\n";
    // The file must be closed before it is run: the text has to reach the disk, and Linux refuses
    // to execute a file that is still open for writing.
    script.close();
    std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Waits for the child to finish writing; generous so a loaded machine does not fail it.
  std::string WaitForArgs() {
    // Up to 1000 waits of 10 ms, about ten seconds. If the file never appears, the result is an
    // empty string and the caller's comparison fails.
    for (int i = 0; i < 1000 && !std::filesystem::exists(out_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  std::string program_;
  std::filesystem::path out_;
};

TEST_F(SystemOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
  DebugLog log;
  SystemUrlOpener opener(&log, program_);
  // Shell metacharacters must arrive untouched, as a single argument.
  const std::string url = "https://example.com/?a=1&b=$(touch${IFS}pwned);c=`id`|x>y";
  ASSERT_TRUE(opener.Open(url));
  // The first line is the argument count, so an address split in two would start with "2".
  EXPECT_EQ(WaitForArgs(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SystemOpenerTest, RefusedAddressNeverReachesTheProgram) {
  DebugLog log;
  SystemUrlOpener opener(&log, program_);
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_EQ(log.Count("Refused to open address: scheme \"file\" not allowed"), 1u);
  EXPECT_FALSE(std::filesystem::exists(out_));
}

TEST(SystemUrlOpener, MissingProgramIsLoggedNotFatal) {
  DebugLog log;
  SystemUrlOpener opener(&log, "sky-no-such-opener-program");
  // The address itself is allowed, so false here comes from failing to start the program.
  EXPECT_FALSE(opener.Open("https://example.com"));
  EXPECT_TRUE(log.Contains("Could not open address: sky-no-such-opener-program")) << log.Lines().size();
}

}  // namespace
}  // namespace sky
