// Device local time and UTC offset, in ticks (see CivilTime.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowLocalTicks() = 0;
  virtual int64_t UtcOffsetTicks() = 0;
  int64_t NowUtcTicks() { return NowLocalTicks() - UtcOffsetTicks(); }
};

// The device's real clock and time zone.
class SystemClock final : public Clock {
 public:
  int64_t NowLocalTicks() override;
  int64_t UtcOffsetTicks() override;
};

// A clock that only moves when told to; the headless runner advances it with simulated real time.
class SimClock final : public Clock {
 public:
  SimClock() = default;
  SimClock(int64_t localTicks, int64_t offsetTicks) : localTicks_(localTicks), offsetTicks_(offsetTicks) {}

  // Sets local time ("2026-12-23T10:00:00") and offset ("+01:00"). Returns an empty string on
  // success, else the reason; on failure the clock is left as it was.
  std::string Set(std::string_view localIso, std::string_view offset);
  // Local time only; the offset stays.
  std::string SetLocal(std::string_view localIso);
  // Both, already read (`clock` in a scenario).
  void SetTicks(int64_t localTicks, int64_t offsetTicks);

  void Advance(int64_t nanoseconds);

  int64_t NowLocalTicks() override { return localTicks_; }
  int64_t UtcOffsetTicks() override { return offsetTicks_; }

 private:
  int64_t localTicks_ = 0;
  int64_t offsetTicks_ = 0;
  int64_t pendingNanoseconds_ = 0;  // below one tick, so many small steps add up exactly
};

}  // namespace sky
