// Desktop/headless stand-in for the phone's analytics SDK. Events carry a name only; each is
// stamped with the app clock's UTC time, kept in memory in order and, when a file sink is set,
// appended to it as one JSON line {"time": "2026-01-01T12:00:00.000Z", "name": "login"}.
// Main thread only. Delivery failures never reach the caller: a write that fails is reported
// through the warning hook and the event stays in memory.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Clock.h"

namespace sky::analytics {

// The SDK's predefined login event.
inline constexpr const char* EventLogin = "login";

// The file the desktop keeps under the user's data directory.
inline constexpr const char* kEventsFileName = "analytics.jsonl";

struct Event {
  std::string time;  // ISO 8601 UTC with milliseconds and "Z"
  std::string name;
};

// "2026-01-01T12:00:00.000Z" for UTC ticks.
std::string FormatUtcStamp(int64_t utcTicks);

class Analytics {
 public:
  using Warn = std::function<void(const std::string& line)>;

  // Stamps events with `clock`, which must outlive this object. Becomes Current() until
  // destroyed; destroying the latest brings back the one before.
  explicit Analytics(Clock& clock);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Appends every later event to `path` (created with its folders if missing, never truncated).
  // An empty path keeps events in memory only, the default.
  void SetFileSink(std::filesystem::path path);
  const std::filesystem::path& FileSink() const { return file_; }
  // Where failed writes are reported; unset, they go unreported.
  void SetWarn(Warn warn) { warn_ = std::move(warn); }

  void LogEvent(std::string_view name);

  const std::vector<Event>& Events() const { return events_; }
  size_t Count(std::string_view name) const;
  // Event names in order, comma-separated.
  std::string Names() const;

  // The SDK of the running app, or null while none exists.
  static Analytics* Current();

 private:
  void Append(const Event& e);

  Clock& clock_;
  std::filesystem::path file_;
  bool checkedTail_ = false;  // the file's last line was checked for a missing newline
  Warn warn_;
  std::vector<Event> events_;
};

// What the game calls: logs on the current SDK; skipped while there is none.
void LogEvent(std::string_view name);

}  // namespace sky::analytics
