/*
 * Supplies local time in ticks, either from the system or from a clock moved by hand. The real
 * clock adds the zone offset to the UTC reading. The simulated one parses text fully before
 * storing it, and each way of setting it also drops the carried nanoseconds.
 */
#include "engine/app/Clock.h"

#include <chrono>
#include <ctime>

#include "engine/app/CivilTime.h"

namespace sky {

int64_t SystemClock::NowLocalTicks() {
  auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
  int64_t utc = UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnix).count() / 100;
  return utc + UtcOffsetTicks();
}

int64_t SystemClock::UtcOffsetTicks() {
  // Re-read TZ each time so a zone or daylight-saving change is picked up.
  tzset();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Without a local breakdown the zone is taken as UTC.
  if (localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

std::string SimClock::Set(std::string_view localIso, std::string_view offset) {
  TicksParse local = ParseIsoLocal(localIso);
  if (!local.Ok()) return local.error;
  TicksParse parsedOffset = ParseUtcOffset(offset);
  if (!parsedOffset.Ok()) return parsedOffset.error;
  localTicks_ = local.ticks;
  offsetTicks_ = parsedOffset.ticks;
  pendingNanoseconds_ = 0;
  return {};
}

std::string SimClock::SetLocal(std::string_view localIso) {
  TicksParse local = ParseIsoLocal(localIso);
  if (!local.Ok()) return local.error;
  localTicks_ = local.ticks;
  pendingNanoseconds_ = 0;
  return {};
}

void SimClock::SetTicks(int64_t localTicks, int64_t offsetTicks) {
  localTicks_ = localTicks;
  offsetTicks_ = offsetTicks;
  pendingNanoseconds_ = 0;
}

void SimClock::Advance(int64_t nanoseconds) {
  // Time never runs backwards on the device.
  if (nanoseconds <= 0) return;
  // A tick is 100 ns. With 50 pending, an advance of 270 makes 120 pending, so the clock moves 2 +
  // 1 ticks and 20 stay for next time.
  pendingNanoseconds_ += nanoseconds % 100;
  localTicks_ += nanoseconds / 100 + pendingNanoseconds_ / 100;
  pendingNanoseconds_ %= 100;
}

}  // namespace sky
