// The 64-bit date value the game saves for a moment (e.g. "last reward claimed").
// Layout: top two bits = kind, low 62 bits = ticks of 100 ns since 0001-01-01 00:00
// (proleptic Gregorian, no leap seconds). A local value has kind 2, so it prints negative.
// UTC offsets are in seconds east of UTC (+01:00 = 3600, -05:30 = -19800), as the clock gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sky::date {

inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
// 9999-12-31 23:59:59.9999999, the last representable moment.
inline constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
// 1970-01-01 00:00 UTC.
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

// 0: no zone, ticks are a wall-clock time taken as is. 1: ticks are UTC.
// 2: stored as UTC, shown in local time. 3 has the local bit set and is read as Local.
enum class Kind : uint8_t { NoZone = 0, Utc = 1, Local = 2 };

struct CivilTime {
  int32_t year = 1;
  int32_t month = 1;  // 1..12
  int32_t day = 1;    // 1..days in month
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int64_t subTicks = 0;  // 0..TicksPerSecond-1
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);

// nullopt when a field is out of range (year 1..9999, no 2023-02-29, no 24:00, ...).
std::optional<int64_t> TicksFromCivil(const CivilTime& t);
// `ticks` is clamped to 0..MaxTicks.
CivilTime CivilFromTicks(int64_t ticks);

Kind KindOf(int64_t value);
int64_t TicksOf(int64_t value);

// Local wall-clock ticks -> Local value holding the UTC moment. nullopt if outside 0001..9999.
std::optional<int64_t> Encode(int64_t localTicks, int32_t utcOffsetSeconds);
int64_t EncodeUtc(int64_t utcTicks);
// Value -> local wall-clock ticks: Local and Utc values get the offset added, NoZone ones
// come back unchanged. nullopt if the stored ticks or the result fall outside 0001..9999.
std::optional<int64_t> Decode(int64_t value, int32_t utcOffsetSeconds);

// Whole-string decimal int64 ("-8585990027724662118"); nullopt on empty, junk, spaces, overflow.
std::optional<int64_t> ParseDecimal(std::string_view text);

// "2020-10-13T15:48:33.0113690Z"; the fraction is left out when it is zero.
std::string FormatIsoUtc(int64_t utcTicks);
// "2020-10-13T16:48:33+01:00" for local wall-clock ticks and their offset.
std::string FormatIsoLocal(int64_t localTicks, int32_t utcOffsetSeconds);

}  // namespace sky::date
