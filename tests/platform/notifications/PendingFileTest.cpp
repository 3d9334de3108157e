// A damaged pending file is named with the key at fault, moved aside untouched, and the package
// starts with none pending; the next save writes a sound file in its place.
#include <gtest/gtest.h>

#include "notifications/PendingFile.h"
#include "notifications/SimNotifications.h"
#include "tests/support/TempDir.h"

namespace {

using namespace sky::notifications;

// Feeds good, broken and absent JSON files to SimNotifications and checks what it loads, warns
// about and leaves on disk. Damaged cases are written first, because the constructor reads the
// file and sends its warning to the callback. A later send then writes a new file, which
// ReadPendingFile reads back independently of the object. The sound text skips the disk and goes
// through ParsePending and FormatPending directly.
constexpr int64_t kNoon = 639'028'656'000'000'000;

// The baseline that the damage cases alter. Its one entry has id 1, below nextId 2, and fires one
// day after kNoon: 864,000,000,000 ticks of 100 ns.
const char* kSound = R"({"format": "skyline-notifications", "version": 1, "nextId": 2,
 "channels": [{"id": "channel_id", "name": "Default Channel", "description": "Generic notifications", "importance": 3}],
 "pending": [{"id": 1, "channel": "channel_id", "title": "t", "text": "b", "smallIcon": "icon_0", "largeIcon": "",
              "fireTime": "2026-01-02T12:00:00", "fireTicks": 639029520000000000, "repeatTicks": 0}]})";

// Swaps only the first match, so the pattern must be long enough to hit the intended field. A
// pattern that is not found fails the expectation, and replace then throws std::out_of_range.
std::string With(const std::string& from, const std::string& to) {
  std::string s = kSound;
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}

struct Damage {
  const char* name;
  std::string text;
  const char* reason;  // what the warning says after the file's name
};

TEST(PendingFile, DamagedFilesAreNamedMovedAsideAndReplaced) {
  // The altered copies of kSound each break one rule, so the reason has one cause. For example,
  // nextId 1 makes the existing id 1 too high, and 3155378976000000000 is the first tick after the
  // year 9999.
  const std::vector<Damage> cases = {
      {"empty", "", "syntax error"},
      {"cut short", std::string(kSound).substr(0, 200), "syntax error"},
      {"not ours", R"({"format": "something-else", "version": 1})", "format: not a notifications file"},
      {"newer version", With("\"version\": 1", "\"version\": 2"), "version: unknown version"},
      {"fire time as text", With("\"fireTicks\": 639029520000000000", "\"fireTicks\": \"soon\""),
       "pending[0].fireTicks: expected a whole number"},
      {"fire time past the calendar", With("639029520000000000", "3155378976000000000"),
       "pending[0].fireTicks: out of range"},
      {"negative fire time", With("639029520000000000", "-1"), "pending[0].fireTicks: out of range"},
      {"missing title", With("\"title\": \"t\", ", ""), "pending[0].title: missing"},
      {"id reused", With("\"nextId\": 2", "\"nextId\": 1"), "pending[0].id: not below nextId"},
      {"channel not an object", With("[{\"id\": \"channel_id\"", "[7, {\"id\": \"channel_id\""),
       "channels[0]: expected an object"},
      {"deep", std::string(5000, '[') + std::string(5000, ']'), "nested too deeply"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // A new folder per case keeps the name damaged-1 free; in a shared one the second case would
    // get another number.
    skytest::TempDir dir;
    const auto file = dir / "notifications.json";
    skytest::WriteBytes(file, d.text);
    std::vector<std::string> warnings;
    SimNotifications sdk(file, kNoon, [&](const std::string& l) { warnings.push_back(l); });
    EXPECT_TRUE(sdk.Pending().empty());
    EXPECT_TRUE(sdk.FellDue().empty());
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(warnings[0].rfind("notifications: " + file.string() + ": ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(d.reason), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("moved aside to " + file.string() + ".damaged-1"), std::string::npos) << warnings[0];
    // Nothing is lost: the damaged bytes wait beside the new file, as they were.
    EXPECT_EQ(skytest::ReadBytes(dir / "notifications.json.damaged-1"), d.text);
    // Loading only moves the bad file away. No replacement exists until something is saved.
    EXPECT_FALSE(std::filesystem::exists(file));
    sdk.RegisterNotificationChannel({"channel_id", "Default Channel", "Generic notifications"});
    // Numbering starts again at 1, even in cases whose damaged text already held an entry with id
    // 1.
    EXPECT_EQ(sdk.SendNotification({"new", "b", "icon_0", "", kNoon, 0}, "channel_id"), 1);
    // Reading from disk, not from sdk, shows that the send itself saved the list.
    auto reread = ReadPendingFile(file);
    ASSERT_TRUE(std::holds_alternative<PendingState>(reread));
    EXPECT_EQ(std::get<PendingState>(reread).pending.size(), 1u);
  }
}

TEST(PendingFile, ASecondDamageTakesTheNextFreeName) {
  skytest::TempDir dir;
  const auto file = dir / "notifications.json";
  skytest::WriteBytes(dir / "notifications.json.damaged-1", "older damage");
  skytest::WriteBytes(file, "{");
  std::vector<std::string> warnings;
  SimNotifications sdk(file, kNoon, [&](const std::string& l) { warnings.push_back(l); });
  // The older bytes must survive: reusing the taken name would destroy the first damaged copy.
  EXPECT_EQ(skytest::ReadBytes(dir / "notifications.json.damaged-1"), "older damage");
  EXPECT_EQ(skytest::ReadBytes(dir / "notifications.json.damaged-2"), "{");
}

TEST(PendingFile, ASoundFileReadsBackWhole) {
  auto parsed = ParsePending(kSound, "x.json");
  // The message is fetched only when the assertion fails; on success the variant holds no
  // PendingError and std::get would throw.
  ASSERT_TRUE(std::holds_alternative<PendingState>(parsed)) << std::get<PendingError>(parsed).message;
  const PendingState& s = std::get<PendingState>(parsed);
  EXPECT_EQ(s.nextId, 2);
  ASSERT_EQ(s.pending.size(), 1u);
  EXPECT_EQ(s.pending[0].notification.fireTimeLocal, 639'029'520'000'000'000);
  // Written and read again, nothing changes.
  auto again = ParsePending(FormatPending(s), "y.json");
  ASSERT_TRUE(std::holds_alternative<PendingState>(again));
  // Comparing the formatted text covers whatever FormatPending writes, without comparing the
  // states field by field.
  EXPECT_EQ(FormatPending(std::get<PendingState>(again)), FormatPending(s));
}

TEST(PendingFile, AMissingFileIsNothingPending) {
  skytest::TempDir dir;
  std::vector<std::string> warnings;
  SimNotifications sdk(dir / "notifications.json", kNoon, [&](const std::string& l) { warnings.push_back(l); });
  // An absent file is a normal first start and stays silent, unlike the empty file above, which
  // counts as a syntax error.
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(sdk.Pending().empty());
}

}  // namespace
