// Date value codec: civil <-> ticks, kind bits, local/UTC conversion, parsing and log formatting.
#include "engine/prefs/DateCodec.h"

#include <charconv>
#include <cstdio>

namespace sky::date {
namespace {

constexpr uint64_t TicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t LocalBit = uint64_t{1} << 63;
constexpr int64_t DaysPer400Years = 146'097;

// Days from 0001-01-01 to year-month-day, counting years from March so Feb 29 falls last.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = y / 400;  // y >= 0 for years 1..9999
  const int64_t yoe = y - era * 400;
  const int64_t mp = (m + 9) % 12;  // March = 0
  const int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 306 = days from 0000-03-01 to 0001-01-01.
  return era * DaysPer400Years + doe - 306;
}

void CivilFromDays(int64_t days, CivilTime& t) {
  days += 306;
  const int64_t era = days / DaysPer400Years;
  const int64_t doe = days - era * DaysPer400Years;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  t.year = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
  t.month = static_cast<int32_t>(m);
  t.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
}

bool InRange(int64_t ticks) { return ticks >= 0 && ticks <= MaxTicks; }

std::string FormatCivil(int64_t ticks) {
  const CivilTime t = CivilFromTicks(ticks);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string out = buf;
  if (t.subTicks != 0) {
    std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(t.subTicks));
    out += buf;
  }
  return out;
}

}  // namespace

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::optional<int64_t> TicksFromCivil(const CivilTime& t) {
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || t.subTicks < 0 ||
      t.subTicks >= TicksPerSecond) {
    return std::nullopt;
  }
  const int64_t secs = t.hour * 3600 + t.minute * 60 + t.second;
  return DaysFromCivil(t.year, t.month, t.day) * TicksPerDay + secs * TicksPerSecond + t.subTicks;
}

CivilTime CivilFromTicks(int64_t ticks) {
  ticks = ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks);
  CivilTime t;
  CivilFromDays(ticks / TicksPerDay, t);
  const int64_t inDay = ticks % TicksPerDay;
  const int64_t secs = inDay / TicksPerSecond;
  t.hour = static_cast<int32_t>(secs / 3600);
  t.minute = static_cast<int32_t>(secs / 60 % 60);
  t.second = static_cast<int32_t>(secs % 60);
  t.subTicks = inDay % TicksPerSecond;
  return t;
}

Kind KindOf(int64_t value) {
  const uint64_t bits = static_cast<uint64_t>(value);
  if (bits & LocalBit) return Kind::Local;
  return (bits >> 62) == 1 ? Kind::Utc : Kind::NoZone;
}

int64_t TicksOf(int64_t value) { return static_cast<int64_t>(static_cast<uint64_t>(value) & TicksMask); }

std::optional<int64_t> Encode(int64_t localTicks, int32_t utcOffsetSeconds) {
  if (!InRange(localTicks)) return std::nullopt;
  const int64_t utc = localTicks - int64_t{utcOffsetSeconds} * TicksPerSecond;
  if (!InRange(utc)) return std::nullopt;
  return static_cast<int64_t>(LocalBit | static_cast<uint64_t>(utc));
}

int64_t EncodeUtc(int64_t utcTicks) {
  const uint64_t ticks = static_cast<uint64_t>(InRange(utcTicks) ? utcTicks : 0);
  return static_cast<int64_t>((uint64_t{1} << 62) | ticks);
}

std::optional<int64_t> Decode(int64_t value, int32_t utcOffsetSeconds) {
  const int64_t ticks = TicksOf(value);
  if (!InRange(ticks)) return std::nullopt;
  if (KindOf(value) == Kind::NoZone) return ticks;
  const int64_t local = ticks + int64_t{utcOffsetSeconds} * TicksPerSecond;
  if (!InRange(local)) return std::nullopt;
  return local;
}

std::optional<int64_t> ParseDecimal(std::string_view text) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

std::string FormatIsoUtc(int64_t utcTicks) { return FormatCivil(utcTicks) + "Z"; }

std::string FormatIsoLocal(int64_t localTicks, int32_t utcOffsetSeconds) {
  const int32_t mins = (utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds) / 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", utcOffsetSeconds < 0 ? '-' : '+', mins / 60,
                mins % 60);
  return FormatCivil(localTicks) + buf;
}

}  // namespace sky::date
