// Civil date/time <-> ticks (100 ns since 0001-01-01 00:00), the epoch of the saved date format.
// The one calendar of the engine: the clock, the runner and the saved-date codec all use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
inline constexpr int64_t TicksPerDay = 24 * TicksPerHour;
// 1970-01-01 00:00 in ticks; bridges <chrono> and our epoch.
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999, the last moment of the date range.
inline constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

struct CivilDateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t subSecondTicks = 0;  // 0..9'999'999
  friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

// Days since 0001-01-01 (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day);
CivilDateTime CivilFromTicks(int64_t ticks);
int64_t TicksFromCivil(const CivilDateTime& civil);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// A parse outcome: `error` is empty on success.
struct TicksParse {
  int64_t ticks = 0;
  std::string error;
  bool Ok() const { return error.empty(); }
};

// "2026-12-23T10:00:00", optionally with up to seven fraction digits ".1234567".
TicksParse ParseIsoLocal(std::string_view text);
// "+01:00", "-05:30" (hours 0..14).
TicksParse ParseUtcOffset(std::string_view text);

// "2026-12-23T10:00:00" (fraction dropped).
std::string FormatIsoLocal(int64_t ticks);
// "+01:00", "-05:30".
std::string FormatUtcOffset(int64_t offsetTicks);

}  // namespace sky
