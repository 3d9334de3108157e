// The 64-bit date value the game saves for a moment (e.g. "last reward claimed").
// Layout: top two bits = kind, low 62 bits = ticks of 100 ns since 0001-01-01 00:00
// (proleptic Gregorian, no leap seconds). A local value has kind 2, so it prints negative.
// UTC offsets are in ticks east of UTC, as the clock gives them (+01:00 = 3600 * TicksPerSecond).
// The calendar itself is engine/app/CivilTime; this adds the kind bits and the range checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/CivilTime.h"

namespace sky::date {

using sky::DaysInMonth;
using sky::IsLeapYear;
using sky::TicksPerDay;
using sky::TicksPerSecond;
using sky::UnixEpochTicks;
using CivilTime = sky::CivilDateTime;

using sky::MaxTicks;

// 0: no zone, ticks are a wall-clock time taken as is. 1: ticks are UTC.
// 2: stored as UTC, shown in local time. 3 has the local bit set and is read as Local.
enum class Kind : uint8_t { NoZone = 0, Utc = 1, Local = 2 };

// The checked calendar of saved dates. nullopt when a field is out of range (year 1..9999, no 2023-02-29, no 24:00,
// ...).
std::optional<int64_t> ToTicks(const CivilTime& t);
// `ticks` is clamped to 0..MaxTicks.
CivilTime ToCivil(int64_t ticks);

Kind KindOf(int64_t value);
int64_t TicksOf(int64_t value);

// Local wall-clock ticks -> Local value holding the UTC moment. nullopt if outside 0001..9999.
std::optional<int64_t> Encode(int64_t localTicks, int64_t utcOffsetTicks);
int64_t EncodeUtc(int64_t utcTicks);
// Value -> local wall-clock ticks: Local and Utc values get the offset added, NoZone ones
// come back unchanged. nullopt if the stored ticks or the result fall outside 0001..9999.
std::optional<int64_t> Decode(int64_t value, int64_t utcOffsetTicks);

// Whole-string decimal int64 ("-8585990027724662118"); nullopt on empty, junk, spaces, overflow.
std::optional<int64_t> ParseDecimal(std::string_view text);

// "2020-10-13T15:48:33.0113690Z"; the fraction is left out when it is zero.
std::string FormatIsoUtc(int64_t utcTicks);
// "2020-10-13T16:48:33+01:00" for local wall-clock ticks and their offset.
std::string FormatIsoLocal(int64_t localTicks, int64_t utcOffsetTicks);

}  // namespace sky::date
