// Date value codec: kind bits, local/UTC conversion, parsing and log formatting.
#include "engine/prefs/DateCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace sky::date {
namespace {

// Packs a moment and its kind into one 64-bit integer and turns it back into ticks, calendar
// fields or text. Encode and EncodeUtc set the kind bits over UTC ticks; Decode splits them off
// through TicksOf and KindOf and adds the caller's offset. The functions share no state, and the
// calendar arithmetic is left to the sky:: functions.
constexpr uint64_t TicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t LocalBit = uint64_t{1} << 63;

bool InRange(int64_t ticks) { return ticks >= 0 && ticks <= MaxTicks; }

// The calendar's own text, clamped to the range, with the ticks below a second when there are any.
std::string FormatCivil(int64_t ticks) {
  const int64_t clamped = std::clamp<int64_t>(ticks, 0, MaxTicks);
  std::string out = sky::FormatIsoLocal(clamped);
  // Zero padding to seven digits keeps the place value: 113690 ticks print as ".0113690", not
  // ".113690".
  if (const int64_t sub = clamped % TicksPerSecond; sub != 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(sub));
    out += buf;
  }
  return out;
}

}  // namespace

std::optional<int64_t> ToTicks(const CivilTime& t) {
  // The month test must come before DaysInMonth, so that it is only asked about months 1 to 12.
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
      t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 ||
      t.subSecondTicks < 0 || t.subSecondTicks >= TicksPerSecond) {
    return std::nullopt;
  }
  return sky::TicksFromCivil(t);
}

CivilTime ToCivil(int64_t ticks) { return sky::CivilFromTicks(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)); }

Kind KindOf(int64_t value) {
  const uint64_t bits = static_cast<uint64_t>(value);
  // Tested first so that kind 3, with both top bits set, reads as Local.
  if (bits & LocalBit) return Kind::Local;
  return (bits >> 62) == 1 ? Kind::Utc : Kind::NoZone;
}

int64_t TicksOf(int64_t value) { return static_cast<int64_t>(static_cast<uint64_t>(value) & TicksMask); }

std::optional<int64_t> Encode(int64_t localTicks, int64_t utcOffsetTicks) {
  if (!InRange(localTicks)) return std::nullopt;
  // 16:48:33 at +01:00 is stored as 15:48:33; the result is checked again because the offset can
  // push a time near either end out of range.
  const int64_t utc = localTicks - utcOffsetTicks;
  if (!InRange(utc)) return std::nullopt;
  return static_cast<int64_t>(LocalBit | static_cast<uint64_t>(utc));
}

// Unlike Encode this cannot fail: ticks out of range become 0, the first moment of year 1.
int64_t EncodeUtc(int64_t utcTicks) {
  const uint64_t ticks = static_cast<uint64_t>(InRange(utcTicks) ? utcTicks : 0);
  return static_cast<int64_t>((uint64_t{1} << 62) | ticks);
}

std::optional<int64_t> Decode(int64_t value, int64_t utcOffsetTicks) {
  const int64_t ticks = TicksOf(value);
  // 62 bits can hold more than MaxTicks, so an arbitrary integer may fail here.
  if (!InRange(ticks)) return std::nullopt;
  if (KindOf(value) == Kind::NoZone) return ticks;
  const int64_t local = ticks + utcOffsetTicks;
  if (!InRange(local)) return std::nullopt;
  return local;
}

std::optional<int64_t> ParseDecimal(std::string_view text) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character it can't use, so "12x" parses as 12 and only the ptr
  // test rejects it.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

std::string FormatIsoUtc(int64_t utcTicks) { return FormatCivil(utcTicks) + "Z"; }

std::string FormatIsoLocal(int64_t localTicks, int64_t utcOffsetTicks) {
  return FormatCivil(localTicks) + sky::FormatUtcOffset(utcOffsetTicks);
}

}  // namespace sky::date
