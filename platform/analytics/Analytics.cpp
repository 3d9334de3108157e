/*
 * Stamps named events with the app clock, keeps them in memory in order and, once a file sink is
 * set, appends each one to it as a JSON line. The free LogEvent goes to the newest live instance,
 * which the constructor and destructor track in gLive. The member LogEvent stores the event before
 * it writes, so a failed append costs only the line in the file.
 */
#include "Analytics.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/app/CivilTime.h"

namespace sky::analytics {

namespace {
// Live SDKs, latest last.
std::vector<Analytics*> gLive;
}  // namespace

std::string FormatUtcStamp(int64_t utcTicks) {
  CivilDateTime c = CivilFromTicks(utcTicks);
  char buf[40];
  // Ticks are 100 ns long, so dividing by 10'000 gives whole milliseconds and cuts off the rest:
  // 1,239,999 becomes .123.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour, c.minute,
                c.second, int(c.subSecondTicks / 10'000));
  return buf;
}

Analytics::Analytics(Clock& clock) : clock_(clock) { gLive.push_back(this); }

Analytics::~Analytics() { gLive.erase(std::remove(gLive.begin(), gLive.end(), this), gLive.end()); }

Analytics* Analytics::Current() { return gLive.empty() ? nullptr : gLive.back(); }

void Analytics::SetFileSink(std::filesystem::path path) {
  file_ = std::move(path);
  // The new file may end in a cut line, so its tail is looked at before the first append.
  checkedTail_ = false;
}

void Analytics::LogEvent(std::string_view name) {
  events_.push_back(Event{FormatUtcStamp(clock_.NowUtcTicks()), std::string(name)});
  if (!file_.empty()) Append(events_.back());
}

size_t Analytics::Count(std::string_view name) const {
  return size_t(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.name == name; }));
}

std::string Analytics::Names() const {
  std::string out;
  for (const Event& e : events_) out += (out.empty() ? "" : ",") + e.name;
  return out;
}

void Analytics::Append(const Event& e) {
  auto fail = [&](const std::string& why) {
    // A failed write may leave half a line behind, so the next append looks at the tail again.
    checkedTail_ = false;
    if (warn_) warn_("analytics: cannot append event '" + e.name + "' to " + file_.string() + ": " + why);
  };
  std::error_code ec;
  if (file_.has_parent_path()) {
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) return fail(ec.message());
  }
  // A line cut short by an earlier crash stays as it was; the next one starts on a line of its own.
  std::string lead;
  if (!checkedTail_) {
    std::ifstream in(file_, std::ios::binary | std::ios::ate);
    if (in && in.tellg() > 0) {
      in.seekg(-1, std::ios::end);
      char last = 0;
      if (in.get(last) && last != '\n') lead = "\n";
    }
  }
  nlohmann::ordered_json line;
  line["time"] = e.time;
  // Names come from the game, but a stray byte must not make the whole line unreadable.
  line["name"] = e.name;
  std::string text = lead + line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  if (!out) return fail(std::strerror(errno));
  out.write(text.data(), std::streamsize(text.size()));
  // Pushes the buffered bytes out now, so the check below sees a failed write instead of losing it
  // in the destructor.
  out.flush();
  if (!out) return fail("write failed");
  checkedTail_ = true;
}

void LogEvent(std::string_view name) {
  if (Analytics* sdk = Analytics::Current()) sdk->LogEvent(name);
}

}  // namespace sky::analytics
