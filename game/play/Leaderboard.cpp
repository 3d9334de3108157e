/*
 * Record is a read, change and write of one preference string: Load parses it, Insert places the
 * new run and Format turns the list back into text. Parse is all or nothing, so one bad entry
 * condemns the whole text and Load moves it to another key. No list is cached between calls.
 */
#include "Leaderboard.h"

#include <charconv>
#include <cmath>

#include "engine/app/DebugLog.h"
#include "engine/core/Facades.h"
#include "engine/prefs/DateCodec.h"
#include "engine/runtime/App.h"

namespace leaderboard {
namespace {

template <class T>
bool Number(std::string_view s, T& v) {
  // from_chars stops at the first character it cannot use, so the end pointer must be compared
  // too: "12x" would otherwise pass as 12.
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseEntry(std::string_view s, Entry& e) {
  const size_t a = s.find(' ');
  const size_t b = a == s.npos ? s.npos : s.find(' ', a + 1);
  // Exactly two spaces are allowed; a third means a fourth part.
  if (b == s.npos || s.find(' ', b + 1) != s.npos) return false;
  if (!Number(s.substr(0, a), e.time) || !Number(s.substr(a + 1, b - a - 1), e.vehicle) ||
      !Number(s.substr(b + 1), e.date))
    return false;
  // from_chars also reads "inf" and "nan" as floats, hence the finite test; a NaN would break the
  // ordering that Parse and Insert rely on.
  return std::isfinite(e.time) && e.time >= 0 && e.vehicle >= 0 && sky::date::Decode(e.date, 0).has_value();
}

// The first "<key>.damaged-<N>" not in use.
std::string AsideKey(const std::string& key) {
  for (int n = 1;; ++n) {
    std::string name = key + ".damaged-" + std::to_string(n);
    if (!sky::PlayerPrefs::HasKey(name)) return name;
  }
}

}  // namespace

std::string Format(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) {
    if (!out.empty()) out += ';';
    out += sky::FormatFloat(e.time) + ' ' + std::to_string(e.vehicle) + ' ' + std::to_string(e.date);
  }
  return out;
}

std::optional<std::vector<Entry>> Parse(const std::string& text, std::string& why) {
  std::vector<Entry> out;
  if (text.empty()) return out;
  size_t at = 0;
  for (;;) {
    // find gives npos for the last entry, and min turns that into the end of the text. A trailing
    // ';' leaves an empty last entry, which is refused.
    const size_t end = std::min(text.find(';', at), text.size());
    Entry e;
    if (!ParseEntry(std::string_view(text).substr(at, end - at), e)) {
      why = "entry " + std::to_string(out.size() + 1) + " is not a time, a vehicle and a date";
      return std::nullopt;
    }
    if (!out.empty() && e.time < out.back().time) {
      why = "entry " + std::to_string(out.size() + 1) + " is faster than the one above it";
      return std::nullopt;
    }
    out.push_back(e);
    if (out.size() > kMaxEntries) {
      why = "more than " + std::to_string(kMaxEntries) + " entries";
      return std::nullopt;
    }
    if (end == text.size()) return out;
    at = end + 1;
  }
}

std::optional<size_t> Insert(std::vector<Entry>& entries, const Entry& e) {
  // Equal times are stepped over: 75 put into 70, 75, 80 gets place 2, behind the older 75.
  size_t place = 0;
  while (place < entries.size() && entries[place].time <= e.time) ++place;
  // Returns before the list is touched, so a run too slow for a full list changes nothing.
  if (place >= kMaxEntries) return std::nullopt;
  entries.insert(entries.begin() + std::ptrdiff_t(place), e);
  if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
  return place;
}

std::string PlaceText(std::optional<size_t> place, size_t count) {
  if (!place) return "not in the top " + std::to_string(kMaxEntries);
  const size_t n = *place + 1;
  // 11 to 13 are tested first because their last digit would give the wrong ending: 11 is "11th"
  // but 21 is "21st".
  const char* suffix = (n % 100 >= 11 && n % 100 <= 13) ? "th"
                       : n % 10 == 1                    ? "st"
                       : n % 10 == 2                    ? "nd"
                       : n % 10 == 3                    ? "rd"
                                                        : "th";
  return std::to_string(n) + suffix + " of " + std::to_string(count);
}

std::vector<Entry> Load(int level) {
  const std::string key = Key(level);
  if (!sky::PlayerPrefs::HasKey(key)) return {};
  const std::string text = sky::PlayerPrefs::GetString(key);
  std::string why;
  if (std::optional<std::vector<Entry>> list = Parse(text, why)) return *list;
  // Kept, not lost: the next save writes a fresh list over the key.
  const std::string aside = AsideKey(key);
  // The copy is written before the key is deleted, so the text is under one of the two keys
  // throughout.
  sky::PlayerPrefs::SetString(aside, text);
  sky::PlayerPrefs::DeleteKey(key);
  sky::Debug::Log(key + ": damaged (" + why + "); kept as " + aside + ", a new list starts");
  // Levels count from 0 but the player sees them from 1; the 64-bit sum cannot overflow at the
  // largest int.
  sky::Application::TellPlayer("The list of best times of level " + std::to_string(int64_t(level) + 1) +
                               " was damaged and has been set aside; a new list starts");
  return {};
}

std::optional<size_t> Record(int level, float time, int32_t vehicle, size_t* count) {
  std::vector<Entry> list = Load(level);
  // To the second: a list read by people needs no more.
  const int64_t now = sky::DeviceClock::NowLocalTicks();
  const int64_t date =
      sky::date::Encode(now - now % sky::date::TicksPerSecond, sky::DeviceClock::UtcOffsetTicks()).value_or(0);
  const std::optional<size_t> place = Insert(list, {time, vehicle, date});
  // A run without a place leaves the stored string as it was, though count still reports the
  // list's size.
  if (place) sky::PlayerPrefs::SetString(Key(level), Format(list));
  if (count) *count = list.size();
  return place;
}

}  // namespace leaderboard
