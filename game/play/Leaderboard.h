// Leaderboard: a level's ten best finished times, each with the vehicle and the date (the game's
// clock) of its run, kept in the preference store as one string ("Leaderboard_" + level). A value
// that does not read back as a list is copied aside to "<key>.damaged-<N>" and the player told;
// the list starts afresh.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace leaderboard {

inline constexpr size_t kMaxEntries = 10;

struct Entry {
  float time = 0;       // the level timer at the finish
  int32_t vehicle = 0;  // vehicle index
  int64_t date = 0;     // the saved date value (engine/prefs/DateCodec) of the finish
  bool operator==(const Entry&) const = default;
};

inline std::string Key(int level) { return "Leaderboard_" + std::to_string(level); }

// "75.5 0 -8585990027724662118;80.25 3 -8585990027724662118", fastest first.
std::string Format(const std::vector<Entry>& entries);
// Nothing when the text is not such a list (junk, a bad number, out of order, too many).
std::optional<std::vector<Entry>> Parse(const std::string& text, std::string& why);

// Puts `e` in its place, behind every entry at least as fast (an earlier run keeps the higher
// place on a tie), and drops what falls past the tenth. The 0-based place, or nothing when the
// run did not make the list.
std::optional<size_t> Insert(std::vector<Entry>& entries, const Entry& e);

// "1st of 1", "3rd of 10"; "not in the top 10" without a place.
std::string PlaceText(std::optional<size_t> place, size_t count);

// The level's list from the store; a damaged one is set aside (see above) and reads as empty.
std::vector<Entry> Load(int level);
// Adds a finish (dated now by the game's clock) to the level's list and saves it.
std::optional<size_t> Record(int level, float time, int32_t vehicle, size_t* count = nullptr);

}  // namespace leaderboard
