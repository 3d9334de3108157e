/*
 * Converts between tick counts that start at 0001-01-01 and calendar fields, and reads and prints
 * local times and UTC offsets as text. Parsing checks the layout first, then the ranges, and only
 * then computes ticks; a failure comes back as a message in the result. Printing a local time
 * splits the ticks into fields first. Both calendar directions count years from March in eras of
 * 400 years, or 146097 days, so they must be changed together.
 */
#include "engine/app/CivilTime.h"

#include <cstdio>

namespace sky {

namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t UnixEpochDays = 719'162;

// Reads exactly `count` digits at `pos`; -1 if any is not a digit.
int ReadDigits(std::string_view text, size_t pos, size_t count) {
  // Checked before any character is read. The longest count used here is seven digits, which fits
  // an int.
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// So 2000 is a leap year and 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An impossible month has no days, which also guards the table index.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Howard Hinnant's days_from_civil, shifted to our epoch.
int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last.
  int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted to round down: -1 belongs to era
  // -1, not 0.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  // Days before the month, counted from March as 0: April gives (153 + 2) / 5 = 31, May (306 + 2)
  // / 5 = 61.
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the distance from 0000-03-01 to 1970-01-01. For 0001-01-01, doe is 306 and the
  // result is 306 - 719468 + 719162 = 0.
  return era * 146097 + doe - 719468 + UnixEpochDays;
}

CivilDateTime CivilFromTicks(int64_t ticks) {
  int64_t days = ticks / TicksPerDay;
  int64_t rest = ticks % TicksPerDay;
  // Borrows a day so that the time of day is never negative: tick -1 is the last tick of day -1.
  if (rest < 0) {
    rest += TicksPerDay;
    --days;
  }
  int64_t z = days - UnixEpochDays + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is (146096
  // - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  CivilDateTime civil;
  // Months 1 and 2 were counted with the year before, so the year is put back here.
  civil.year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  civil.month = static_cast<int>(month);
  civil.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  civil.hour = static_cast<int>(rest / TicksPerHour);
  civil.minute = static_cast<int>(rest % TicksPerHour / TicksPerMinute);
  civil.second = static_cast<int>(rest % TicksPerMinute / TicksPerSecond);
  civil.subSecondTicks = rest % TicksPerSecond;
  return civil;
}

// Inverse of CivilFromTicks. It checks no ranges; ParseIsoLocal does that before calling.
int64_t TicksFromCivil(const CivilDateTime& c) {
  return DaysFromCivil(c.year, c.month, c.day) * TicksPerDay + c.hour * TicksPerHour + c.minute * TicksPerMinute +
         c.second * TicksPerSecond + c.subSecondTicks;
}

TicksParse ParseIsoLocal(std::string_view text) {
  TicksParse result;
  auto fail = [&](const std::string& why) {
    result.error = "bad local time " + Quoted(text) + ": " + why;
    return result;
  };
  // YYYY-MM-DDTHH:MM:SS is 19 characters; separators are fixed.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return fail("expected YYYY-MM-DDTHH:MM:SS");
  CivilDateTime c;
  c.year = ReadDigits(text, 0, 4);
  c.month = ReadDigits(text, 5, 2);
  c.day = ReadDigits(text, 8, 2);
  c.hour = ReadDigits(text, 11, 2);
  c.minute = ReadDigits(text, 14, 2);
  c.second = ReadDigits(text, 17, 2);
  if (c.year < 0 || c.month < 0 || c.day < 0 || c.hour < 0 || c.minute < 0 || c.second < 0)
    return fail("expected YYYY-MM-DDTHH:MM:SS");
  if (text.size() > 19) {
    // A lone trailing character gives 0 digits and is refused.
    size_t digits = text.size() - 20;
    if (text[19] != '.' || digits < 1 || digits > 7) return fail("fraction must be '.' and 1 to 7 digits");
    int fraction = ReadDigits(text, 20, digits);
    if (fraction < 0) return fail("fraction must be '.' and 1 to 7 digits");
    c.subSecondTicks = fraction;
    // Scales the fraction to seven digits: ".5" becomes 5,000,000.
    for (size_t i = digits; i < 7; ++i) c.subSecondTicks *= 10;
  }
  if (c.year < 1) return fail("year must be 0001 to 9999");
  if (c.month < 1 || c.month > 12) return fail("month must be 01 to 12");
  // Relies on the month check above; 2023-02-29 fails here because that February has 28 days.
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return fail("no such day in that month");
  if (c.hour > 23) return fail("hour must be 00 to 23");
  if (c.minute > 59) return fail("minute must be 00 to 59");
  if (c.second > 59) return fail("second must be 00 to 59");
  result.ticks = TicksFromCivil(c);
  return result;
}

TicksParse ParseUtcOffset(std::string_view text) {
  TicksParse result;
  auto fail = [&](const std::string& why) {
    result.error = "bad UTC offset " + Quoted(text) + ": " + why;
    return result;
  };
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
    return fail("expected +HH:MM or -HH:MM");
  int hours = ReadDigits(text, 1, 2);
  int minutes = ReadDigits(text, 4, 2);
  if (hours < 0 || minutes < 0) return fail("expected +HH:MM or -HH:MM");
  if (minutes > 59) return fail("minutes must be 00 to 59");
  // +14:00 is accepted and +14:01 is not.
  if (hours > 14 || (hours == 14 && minutes > 0)) return fail("offset must be within 14 hours");
  result.ticks = hours * TicksPerHour + minutes * TicksPerMinute;
  // The sign covers hours and minutes together, so -03:30 is minus 210 minutes.
  if (text[0] == '-') result.ticks = -result.ticks;
  return result;
}

// The fraction of a second is dropped, so parsing the text again can give a smaller tick count.
std::string FormatIsoLocal(int64_t ticks) {
  CivilDateTime c = CivilFromTicks(ticks);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return buffer;
}

std::string FormatUtcOffset(int64_t offsetTicks) {
  char sign = offsetTicks < 0 ? '-' : '+';
  // Splitting the magnitude keeps both parts positive: minus 210 minutes prints as -03:30.
  int64_t magnitude = offsetTicks < 0 ? -offsetTicks : offsetTicks;
  int64_t minutes = magnitude / TicksPerMinute;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", sign, static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  return buffer;
}

}  // namespace sky
