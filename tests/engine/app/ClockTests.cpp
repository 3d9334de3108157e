/*
 * Checks the conversions between calendar dates and ticks of 100 ns, the parsing of local times
 * and UTC offsets, and the two clocks built on them. Parse results carry either ticks or an error
 * text that quotes the input. The simulated clock is set from text and then moved by nanoseconds,
 * while the system clock is tested by changing the TZ variable. That variable belongs to the whole
 * process, so a fixture saves it and puts it back.
 */
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#include "engine/app/CivilTime.h"
#include "engine/app/Clock.h"

namespace sky {
namespace {

TEST(CivilTime, KnownDatesMatchTheSavedDateEpoch) {
  // Tick zero is midnight on 1 January of year 1.
  EXPECT_EQ(TicksFromCivil({1, 1, 1, 0, 0, 0, 0}), 0);
  EXPECT_EQ(TicksFromCivil({1970, 1, 1, 0, 0, 0, 0}), UnixEpochTicks);
  EXPECT_EQ(TicksFromCivil({2026, 1, 1, 12, 0, 0, 0}), 639'028'656'000'000'000);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28), 1);  // 1900 is not
}

TEST(CivilTime, RoundTripsEveryDayAcrossLeapYears) {
  // The range takes in 1900 and 2100, which are not leap years, and 2000, which is.
  for (int64_t day = DaysFromCivil(1899, 12, 25); day < DaysFromCivil(2101, 1, 5); ++day) {
    // Each part of 13:07:59.1234567 has its own non-zero value, so swapped or dropped fields show
    // up in the round trip.
    int64_t ticks = day * TicksPerDay + 13 * TicksPerHour + 7 * TicksPerMinute + 59 * TicksPerSecond + 1234567;
    CivilDateTime c = CivilFromTicks(ticks);
    ASSERT_EQ(TicksFromCivil(c), ticks) << FormatIsoLocal(ticks);
    ASSERT_EQ(c.subSecondTicks, 1234567);
  }
}

TEST(CivilTime, ParsesAndFormatsIsoLocal) {
  TicksParse p = ParseIsoLocal("2026-12-23T10:00:00");
  ASSERT_TRUE(p.Ok()) << p.error;
  EXPECT_EQ(FormatIsoLocal(p.ticks), "2026-12-23T10:00:00");
  TicksParse fraction = ParseIsoLocal("2024-02-29T23:59:59.5");
  ASSERT_TRUE(fraction.Ok()) << fraction.error;
  // Half a second is 5,000,000 ticks, so a single digit counts as tenths and not as one tick.
  EXPECT_EQ(CivilFromTicks(fraction.ticks).subSecondTicks, 5'000'000);
}

TEST(CivilTime, RejectsBadLocalTimes) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2026-12-23 10:00:00", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2026-1-23T10:00:00", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2026-12-23T10:00", "expected YYYY-MM-DDTHH:MM:SS"},
      {"20x6-12-23T10:00:00", "expected YYYY-MM-DDTHH:MM:SS"},
      {"2026-13-01T10:00:00", "month"},
      {"2026-00-01T10:00:00", "month"},
      {"2025-02-29T10:00:00", "no such day"},
      {"2026-04-31T10:00:00", "no such day"},
      {"0000-01-01T00:00:00", "year"},
      {"2026-12-23T24:00:00", "hour"},
      {"2026-12-23T10:60:00", "minute"},
      {"2026-12-23T10:00:60", "second"},
      {"2026-12-23T10:00:00.", "fraction"},
      {"2026-12-23T10:00:00.12345678", "fraction"},
      {"2026-12-23T10:00:00Z", "fraction"},
  };
  for (const Case& c : cases) {
    TicksParse p = ParseIsoLocal(c.text);
    EXPECT_FALSE(p.Ok()) << c.text;
    EXPECT_NE(p.error.find(c.reason), std::string::npos) << c.text << " -> " << p.error;
    EXPECT_NE(p.error.find(std::string("\"") + c.text + "\""), std::string::npos) << p.error;
  }
}

TEST(CivilTime, UtcOffsets) {
  struct Case {
    const char* text;
    bool ok;
    int64_t minutes;
  };
  const Case cases[] = {
      {"+01:00", true, 60}, {"-05:30", true, -330}, {"+00:00", true, 0},   {"-00:00", true, 0}, {"+14:00", true, 840},
      {"+14:01", false, 0}, {"+05:60", false, 0},   {"01:00", false, 0},   {"+1:00", false, 0}, {"+0100", false, 0},
      {"Z", false, 0},      {"", false, 0},         {"+01:00 ", false, 0},
  };
  for (const Case& c : cases) {
    TicksParse p = ParseUtcOffset(c.text);
    EXPECT_EQ(p.Ok(), c.ok) << c.text << " " << p.error;
    if (c.ok) {
      EXPECT_EQ(p.ticks, c.minutes * TicksPerMinute) << c.text;
      // "-00:00" is accepted as zero but cannot come back as written, since zero is formatted as
      // "+00:00".
      if (c.text != std::string("-00:00")) {
        EXPECT_EQ(FormatUtcOffset(p.ticks), c.text);
      }
    }
  }
}

TEST(SimClock, SetThenAdvanceWithSubTickSteps) {
  SimClock clock;
  ASSERT_EQ(clock.Set("2026-12-23T10:00:00", "+01:00"), "");
  EXPECT_EQ(FormatIsoLocal(clock.NowLocalTicks()), "2026-12-23T10:00:00");
  EXPECT_EQ(clock.UtcOffsetTicks(), TicksPerHour);
  EXPECT_EQ(FormatIsoLocal(clock.NowUtcTicks()), "2026-12-23T09:00:00");

  int64_t start = clock.NowLocalTicks();
  // A 60 Hz frame is 16'666'667 ns, not a whole number of ticks; the remainder must carry.
  for (int i = 0; i < 600; ++i) clock.Advance(16'666'667);
  // 600 frames make 10,000,000,200 ns, or 100,000,002 ticks. Dropping the remainder on each frame
  // would give 600 * 166,666 = 99,999,600.
  EXPECT_EQ(clock.NowLocalTicks() - start, 600LL * 16'666'667 / 100);
  // Single nanoseconds are each less than a tick, yet a thousand of them must add exactly 10.
  for (int i = 0; i < 1000; ++i) clock.Advance(1);
  EXPECT_EQ(clock.NowLocalTicks() - start, (600LL * 16'666'667 + 1000) / 100);

  // A negative step of one hour must leave the time as it was; the clock does not run backwards.
  clock.Advance(-TicksPerHour * 100);
  EXPECT_EQ(clock.NowLocalTicks() - start, (600LL * 16'666'667 + 1000) / 100);

  // From 10:00:00, the frames added 10 seconds, and 14 hours more end at 00:00:10 on the next day.
  clock.Advance(14LL * 3600 * 1'000'000'000);  // across midnight into the next day
  EXPECT_EQ(FormatIsoLocal(clock.NowLocalTicks()), "2026-12-24T00:00:10");
}

TEST(SimClock, BadInputIsReportedAndLeavesTheClockAlone) {
  SimClock clock;
  ASSERT_EQ(clock.Set("2026-01-01T12:00:00", "+00:00"), "");
  int64_t before = clock.NowLocalTicks();

  // First a bad date with a good offset, then a good date with a bad offset. Neither may apply its
  // valid half, which the two checks on the clock below confirm.
  std::string error = clock.Set("2026-02-30T10:00:00", "+01:00");
  EXPECT_NE(error.find("2026-02-30T10:00:00"), std::string::npos) << error;
  error = clock.Set("2026-12-23T10:00:00", "+1");
  EXPECT_NE(error.find("UTC offset"), std::string::npos) << error;
  EXPECT_FALSE(clock.SetLocal("yesterday").empty());

  EXPECT_EQ(clock.NowLocalTicks(), before);
  EXPECT_EQ(clock.UtcOffsetTicks(), 0);
  ASSERT_EQ(clock.SetLocal("2026-06-01T08:30:00"), "");
  EXPECT_EQ(clock.UtcOffsetTicks(), 0);
}

// Restores TZ so the other tests see the zone they started with.
class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Kept apart from the value so that an unset TZ is restored as unset and not as an empty
    // string.
    hadTz_ = tz != nullptr;
    if (hadTz_) savedTz_ = tz;
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    // Makes the C library take up the restored zone at once.
    tzset();
  }
  bool hadTz_ = false;
  std::string savedTz_;
};

TEST_F(TimeZoneTest, SystemClockReportsTheZoneOffset) {
  // Built before TZ changes, so the offsets below pass only if the clock looks up the zone on each
  // call.
  SystemClock clock;
  // POSIX zone strings count west as positive, hence the flipped signs.
  setenv("TZ", "QQQ-05:30", 1);
  EXPECT_EQ(clock.UtcOffsetTicks(), 330 * TicksPerMinute);
  setenv("TZ", "QQQ+03", 1);
  EXPECT_EQ(clock.UtcOffsetTicks(), -3 * TicksPerHour);

  // A wrong epoch constant would land far from the present.
  EXPECT_GE(CivilFromTicks(clock.NowLocalTicks()).year, 2024);
}

}  // namespace
}  // namespace sky
