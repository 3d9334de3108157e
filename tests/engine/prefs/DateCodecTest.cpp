/*
 * Checks the 64-bit saved form of a date, where the top two bits hold the kind and the low 62 bits
 * hold ticks counted from 0001-01-01. The tests first pin the calendar conversion between
 * CivilTime and ticks, then the packed value that Encode and EncodeUtc build and Decode, KindOf
 * and TicksOf take apart, and last the decimal text it is read from. Local and UTC values both
 * store UTC ticks, so the zone offset is subtracted on encoding and added on decoding. Results
 * that can fail come back as an empty optional.
 */
#include <gtest/gtest.h>
#include <limits>

#include "engine/prefs/DateCodec.h"

namespace {

using namespace sky::date;

// Offsets are in ticks, as the clock gives them.
constexpr int64_t Minute = 60 * TicksPerSecond;
constexpr int64_t Hour = 60 * Minute;

// A refused date fails the test here but still returns -1, which no valid date gives because ticks
// start at 0.
int64_t Ticks(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0, int64_t sub = 0) {
  auto t = ToTicks({y, mo, d, h, mi, s, sub});
  EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
  return t.value_or(-1);
}

// The value a fresh install saves for "never": it must read back as this exact moment.
TEST(DateCodec, KnownSavedValueDecodesToItsMoment) {
  const auto value = ParseDecimal("-8585990027724662118");
  ASSERT_TRUE(value);
  EXPECT_EQ(KindOf(*value), Kind::Local);
  const CivilTime utc = ToCivil(TicksOf(*value));
  EXPECT_EQ(utc, (CivilTime{2020, 10, 13, 15, 48, 33, 113690}));
  EXPECT_EQ(FormatIsoUtc(TicksOf(*value)), "2020-10-13T15:48:33.0113690Z");
  EXPECT_EQ(Decode(*value, 0), TicksOf(*value));
  // The stored ticks are UTC, so one hour of offset turns 15:48:33 into 16:48:33.
  const auto local = Decode(*value, Hour);
  ASSERT_TRUE(local);
  EXPECT_EQ(FormatIsoLocal(*local, Hour), "2020-10-13T16:48:33.0113690+01:00");
}

TEST(DateCodec, FixedPoints) {
  EXPECT_EQ(Ticks(1, 1, 1), 0);
  EXPECT_EQ(Ticks(1970, 1, 1), UnixEpochTicks);
  EXPECT_EQ(Ticks(9999, 12, 31, 23, 59, 59, TicksPerSecond - 1), MaxTicks);
  EXPECT_EQ(ToCivil(MaxTicks), (CivilTime{9999, 12, 31, 23, 59, 59, TicksPerSecond - 1}));
  // 2000 divides by 400 and keeps its leap day; 2100 divides by 100 but not by 400, so it has 365
  // days.
  EXPECT_EQ(Ticks(2001, 1, 1) - Ticks(2000, 1, 1), 366 * TicksPerDay);
  EXPECT_EQ(Ticks(2101, 1, 1) - Ticks(2100, 1, 1), 365 * TicksPerDay);
}

TEST(DateCodec, LeapYears) {
  struct Case {
    int32_t y, m, d;
    bool valid;
  };
  const Case cases[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {2000, 2, 29, true},  {2100, 2, 29, false}, {1900, 2, 29, false},
      {2400, 2, 29, true},  {2100, 3, 1, true},   {2024, 2, 30, false}, {2024, 4, 31, false}, {2024, 12, 31, true},
      {2024, 13, 1, false}, {0, 1, 1, false},     {10000, 1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    const CivilTime t{c.y, c.m, c.d, 12, 34, 56, 789};
    const auto ticks = ToTicks(t);
    ASSERT_EQ(ticks.has_value(), c.valid);
    if (ticks) {
      EXPECT_EQ(ToCivil(*ticks), t);
    }
  }
  // The day after Feb 28 is Feb 29 only in leap years.
  EXPECT_EQ(Ticks(2100, 3, 1) - Ticks(2100, 2, 28), TicksPerDay);
  EXPECT_EQ(Ticks(2000, 3, 1) - Ticks(2000, 2, 28), 2 * TicksPerDay);
  EXPECT_EQ(Ticks(2024, 3, 1) - Ticks(2024, 2, 29), TicksPerDay);
}

TEST(DateCodec, BadTimeOfDayIsRejected) {
  // Each row breaks just one field, so no other check can be what refuses it.
  const CivilTime bad[] = {{2024, 1, 1, 24, 0, 0, 0},
                           {2024, 1, 1, 0, 60, 0, 0},
                           {2024, 1, 1, 0, 0, 60, 0},
                           {2024, 1, 1, 0, 0, 0, TicksPerSecond},
                           {2024, 1, 1, -1, 0, 0, 0}};
  for (const auto& t : bad) EXPECT_FALSE(ToTicks(t)) << t.hour << ":" << t.minute << ":" << t.second;
}

// Every day from 0001 to 9999 round-trips and follows the one before it.
TEST(DateCodec, EveryDayRoundTrips) {
  int64_t expected = 0;
  for (int32_t y = 1; y <= 9999; ++y) {
    for (int32_t m = 1; m <= 12; ++m) {
      for (int32_t d = 1; d <= DaysInMonth(y, m); ++d) {
        const auto t = ToTicks({y, m, d});
        // An empty optional never equals a number, so this also guards the *t below. ASSERT stops
        // at the first bad day instead of printing millions of failures.
        ASSERT_EQ(t, expected) << y << "-" << m << "-" << d;
        ASSERT_EQ(ToCivil(*t), (CivilTime{y, m, d})) << y << "-" << m << "-" << d;
        expected += TicksPerDay;
      }
    }
  }
}

TEST(DateCodec, LocalRoundTripsWithOffsets) {
  struct Case {
    const char* label;
    int64_t offset;
    const char* iso;
  };
  const Case cases[] = {
      {"+01:00", Hour, "2024-02-29T23:30:00.5000000+01:00"},
      {"-05:30", -(5 * Hour + 30 * Minute), "2024-02-29T23:30:00.5000000-05:30"},
      {"+14:00", 14 * Hour, "2024-02-29T23:30:00.5000000+14:00"},
      {"00:00", 0, "2024-02-29T23:30:00.5000000+00:00"},
  };
  const int64_t local = Ticks(2024, 2, 29, 23, 30, 0, TicksPerSecond / 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto value = Encode(local, c.offset);
    ASSERT_TRUE(value);
    // Local sets the top bit, which is the sign bit of an int64_t.
    EXPECT_LT(*value, 0) << "local values print negative";
    EXPECT_EQ(KindOf(*value), Kind::Local);
    EXPECT_EQ(TicksOf(*value), local - c.offset);
    EXPECT_EQ(Decode(*value, c.offset), local);
    EXPECT_EQ(ParseDecimal(std::to_string(*value)), value);
    EXPECT_EQ(FormatIsoLocal(local, c.offset), c.iso);
  }
  // Saved in one zone, shown in another: same moment.
  const auto saved = Encode(local, Hour);
  // 23:30 at +01:00 is 22:30 UTC, which reads 17:30 at -05:00: six hours earlier on the clock.
  EXPECT_EQ(Decode(*saved, -5 * Hour), local - 6 * Hour);
}

TEST(DateCodec, UtcAndNoZoneKinds) {
  const int64_t t = Ticks(2020, 1, 1, 12);
  const int64_t utc = EncodeUtc(t);
  EXPECT_GT(utc, 0);
  EXPECT_EQ(KindOf(utc), Kind::Utc);
  EXPECT_EQ(Decode(utc, 2 * Hour), t + 2 * Hour);
  // A plain tick count leaves the top two bits at zero, so it is already a valid NoZone value.
  EXPECT_EQ(KindOf(t), Kind::NoZone);
  EXPECT_EQ(Decode(t, 2 * Hour), t) << "a value without a zone is already wall-clock time";
  // Both kind bits set must read as Local too, not as a fourth kind. The shift is done unsigned
  // because 3 << 62 doesn't fit an int64_t.
  const int64_t kind3 = static_cast<int64_t>(uint64_t{3} << 62 | static_cast<uint64_t>(t));
  EXPECT_EQ(KindOf(kind3), Kind::Local);
  EXPECT_EQ(Decode(kind3, Hour), t + Hour);
}

TEST(DateCodec, OutOfRangeIsReportedNotWrapped) {
  EXPECT_FALSE(Encode(0, Hour)) << "before 0001-01-01 UTC";
  EXPECT_FALSE(Encode(MaxTicks, -Hour)) << "after 9999 UTC";
  EXPECT_FALSE(Encode(-1, 0));
  // MaxTicks can be stored at offset 0; it is adding the hour on reading that passes the end of
  // 9999.
  EXPECT_FALSE(Decode(*Encode(MaxTicks, 0), Hour));
  // MaxTicks + 1 still fits in 62 bits, so the kind stays Local and only a range check on the
  // ticks can refuse it.
  EXPECT_FALSE(Decode(static_cast<int64_t>(uint64_t{2} << 62 | (uint64_t{MaxTicks} + 1)), 0)) << "damaged ticks";
  EXPECT_TRUE(Encode(0, 0));
}

TEST(DateCodec, ParseDecimal) {
  struct Case {
    const char* text;
    std::optional<int64_t> expected;
  };
  // The whole text must be one number: blanks, trailing letters and a lone minus are refused. The
  // limits are exact, so 9223372036854775807 parses and one more is empty rather than clamped.
  const Case cases[] = {
      {"0", 0},
      {"-1", -1},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
