/*
 * Exercises the in-memory event log, its optional JSON-lines file and the free LogEvent function
 * that game code calls. A simulated clock is set first and an Analytics is built on it, so logged
 * events take their UTC stamps from that clock and expected times are exact strings. Events go to
 * memory, and also to a file once SetFileSink has named one; tests of that file read it back from
 * disk. Destroying one Analytics and building another on the same file plays the part of an app
 * restart.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/Analytics.h"
#include "engine/app/CivilTime.h"

namespace fs = std::filesystem;
using sky::SimClock;
using sky::analytics::Analytics;

namespace {

// A clock at 2026-01-01T12:00:00 +00:00 and a scratch folder removed afterwards.
class AnalyticsTest : public ::testing::Test {
 protected:
  // The folder is cleared but not created, so a test can tell whether the code under test made it;
  // tests that need it beforehand create it themselves.
  void SetUp() override {
    ASSERT_EQ(clock_.Set("2026-01-01T12:00:00", "+00:00"), "");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id plus test name keeps parallel runs and neighbouring tests out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("sky-analytics-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Splits on newlines and drops them, so a last line without one still counts as a line; a file
  // that can't be opened gives an empty list.
  static std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Keeps the exact bytes, for checks that Lines can't make, such as whether the file ends in a
  // newline.
  static std::string Raw(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  SimClock clock_;
  fs::path dir_;
};

TEST(AnalyticsNames, LoginIsThePredefinedEventAndTheFileName) {
  EXPECT_STREQ(sky::analytics::EventLogin, "login");
  EXPECT_STREQ(sky::analytics::kEventsFileName, "analytics.jsonl");
}

TEST(AnalyticsStamp, UtcWithMillisecondsAndZ) {
  struct Case {
    const char* local;
    const char* offset;
    // One tick is 100 ns: 2'500'000 ticks give .250 s, and 9'999'999 give 999.9999 ms, which must
    // print as .999.
    int64_t plusTicks;
    const char* want;
  } cases[] = {
      {"2026-01-01T12:00:00", "+00:00", 0, "2026-01-01T12:00:00.000Z"},
      // Local time ahead of UTC: the stamp is the UTC hour, across midnight.
      {"2026-01-01T00:30:00", "+01:00", 0, "2025-12-31T23:30:00.000Z"},
      {"2024-02-28T20:00:00", "-05:00", 0, "2024-02-29T01:00:00.000Z"},
      // Sub-millisecond ticks are dropped, not rounded up.
      {"2026-06-30T23:59:59", "+00:00", 9'999'999, "2026-06-30T23:59:59.999Z"},
      {"2026-06-30T10:00:00", "+00:00", 2'500'000, "2026-06-30T10:00:00.250Z"},
  };
  for (const Case& c : cases) {
    SimClock clock;
    ASSERT_EQ(clock.Set(c.local, c.offset), "") << c.local;
    EXPECT_EQ(sky::analytics::FormatUtcStamp(clock.NowUtcTicks() + c.plusTicks), c.want) << c.local << " " << c.offset;
  }
}

TEST_F(AnalyticsTest, KeepsEventsInOrderStampedByTheAppClock) {
  Analytics sdk(clock_);
  sdk.LogEvent(sky::analytics::EventLogin);
  clock_.Advance(1'500'000'000);  // 1.5 s
  sdk.LogEvent("level_start_01");
  sdk.LogEvent("login");
  ASSERT_EQ(sdk.Events().size(), 3u);
  EXPECT_EQ(sdk.Events()[0].name, "login");
  EXPECT_EQ(sdk.Events()[0].time, "2026-01-01T12:00:00.000Z");
  EXPECT_EQ(sdk.Events()[1].name, "level_start_01");
  EXPECT_EQ(sdk.Events()[1].time, "2026-01-01T12:00:01.500Z");
  EXPECT_EQ(sdk.Names(), "login,level_start_01,login");
  EXPECT_EQ(sdk.Count("login"), 2u);
  EXPECT_EQ(sdk.Count("level_start_01"), 1u);
  EXPECT_EQ(sdk.Count("level_start_1"), 0u);
  // Memory only by default: nothing was written anywhere.
  EXPECT_TRUE(sdk.FileSink().empty());
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(AnalyticsTest, GameCallsReachTheLatestLiveSdkAndAreSkippedWithoutOne) {
  // Needs every earlier test to have destroyed its Analytics, since the current one is shared by
  // the whole process.
  ASSERT_EQ(Analytics::Current(), nullptr);
  sky::analytics::LogEvent("dropped");  // no app running: nothing to do, no crash
  {
    Analytics first(clock_);
    {
      Analytics second(clock_);
      EXPECT_EQ(Analytics::Current(), &second);
      sky::analytics::LogEvent("a");
    }
    // The later one is gone; the earlier serves again.
    EXPECT_EQ(Analytics::Current(), &first);
    sky::analytics::LogEvent("b");
    // Neither the event logged before it existed nor the one sent to second turns up here.
    EXPECT_EQ(first.Names(), "b");
  }
  EXPECT_EQ(Analytics::Current(), nullptr);
}

TEST_F(AnalyticsTest, FileLinesAreJsonWithTimeThenNameAndAppendAcrossRuns) {
  const fs::path file = dir_ / "nested" / sky::analytics::kEventsFileName;
  {
    Analytics run1(clock_);
    run1.SetFileSink(file);  // folders made on the first write
    run1.LogEvent("login");
    clock_.Advance(250'000'000);
    run1.LogEvent("level_start_10");
  }
  {
    // The fixture's clock carries on from run1, so this run's login gets the same .250 stamp as
    // the line before it.
    Analytics run2(clock_);
    run2.SetFileSink(file);
    run2.LogEvent("login");
    EXPECT_EQ(run2.Events().size(), 1u);  // memory holds this run only; the file holds all
  }
  std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"time":"2026-01-01T12:00:00.000Z","name":"login"})");
  EXPECT_EQ(lines[1], R"({"time":"2026-01-01T12:00:00.250Z","name":"level_start_10"})");
  EXPECT_EQ(lines[2], R"({"time":"2026-01-01T12:00:00.250Z","name":"login"})");
  EXPECT_EQ(Raw(file).back(), '\n');
}

TEST_F(AnalyticsTest, NamesThatNeedEscapingStayOneReadableLine) {
  const fs::path file = dir_ / "events.jsonl";
  Analytics sdk(clock_);
  sdk.SetFileSink(file);
  const std::string odd = "quote\" back\\slash\nnew line";
  sdk.LogEvent(odd);
  // The literal is split because a hex escape takes every hex digit after it, and the b of byte is
  // one.
  sdk.LogEvent(std::string("bad\xff") + "byte");
  std::vector<std::string> lines = Lines(file);
  // Two lines for two events shows the newline inside the first name was escaped, not written raw.
  ASSERT_EQ(lines.size(), 2u);
  auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["name"], odd);
  auto second = nlohmann::json::parse(lines[1]);  // the stray byte is replaced, the line still parses
  EXPECT_NE(second["name"].get<std::string>().find("byte"), std::string::npos);
}

TEST_F(AnalyticsTest, LineCutShortEarlierIsKeptAndTheNextStartsOnItsOwnLine) {
  fs::create_directories(dir_);
  const fs::path file = dir_ / "events.jsonl";
  // One complete record, then a record cut off mid-time with no newline, as an interrupted write
  // would leave it.
  const std::string before = "{\"time\":\"2025-12-31T10:00:00.000Z\",\"name\":\"login\"}\n{\"time\":\"2025-12-31T1";
  { std::ofstream(file, std::ios::binary) << before; }
  Analytics sdk(clock_);
  sdk.SetFileSink(file);
  sdk.LogEvent("login");
  sdk.LogEvent("level_end_01");
  const std::string after = Raw(file);
  ASSERT_EQ(after.substr(0, before.size()), before);
  std::vector<std::string> lines = Lines(file);
  // The complete record, the fragment and two new ones. A separating newline is needed only before
  // the first append; another would show up as a fifth, empty line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], R"({"time":"2026-01-01T12:00:00.000Z","name":"login"})");
  EXPECT_EQ(lines[3], R"({"time":"2026-01-01T12:00:00.000Z","name":"level_end_01"})");
}

TEST_F(AnalyticsTest, UnwritableFileIsReportedByNameAndTheEventIsKept) {
  fs::create_directories(dir_);
  // A plain file where the folder should be: the sink cannot be made.
  { std::ofstream(dir_ / "blocker") << "x"; }
  const fs::path file = dir_ / "blocker" / "analytics.jsonl";
  std::vector<std::string> warnings;
  Analytics sdk(clock_);
  sdk.SetWarn([&](const std::string& l) { warnings.push_back(l); });
  sdk.SetFileSink(file);
  sdk.LogEvent("login");
  EXPECT_EQ(sdk.Names(), "login");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("'login'"), std::string::npos) << warnings[0];
  EXPECT_EQ(Raw(dir_ / "blocker"), "x");

  // Pointing the sink somewhere writable again resumes the file.
  sdk.SetFileSink(dir_ / "ok.jsonl");
  // The earlier login isn't replayed into the new file, so it holds just this line.
  sdk.LogEvent("level_start_01");
  EXPECT_EQ(Lines(dir_ / "ok.jsonl").size(), 1u);
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
