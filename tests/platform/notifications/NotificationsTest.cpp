// What the notifications stand-in records and keeps: channels, pending notifications with every
// field, ids, what fell due while the game was closed, and what a failed save leaves.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "notifications/Notifications.h"
#include "notifications/SimNotifications.h"
#include "tests/support/TempDir.h"

namespace {

using namespace sky::notifications;

// 2026-01-01T12:00:00 local.
constexpr int64_t kNoon = 639'028'656'000'000'000;
// One day in ticks of 100 ns: 86,400 s times 10,000,000.
constexpr int64_t kDay = 864'000'000'000;

// Importance is left unset on purpose, so the reload test can see that the default value survives
// the file.
NotificationChannel Channel() {
  NotificationChannel c;
  c.id = "channel_id";
  c.name = "Default Channel";
  c.description = "Generic notifications";
  return c;
}

// The text is derived from the title, so a mix-up between two notifications shows in either field.
// The large icon stays empty to check that an empty field comes back empty.
Notification Note(const std::string& title, int64_t fire) {
  Notification n;
  n.title = title;
  n.text = title + " text";
  n.smallIcon = "icon_0";
  n.fireTimeLocal = fire;
  return n;
}

// Each SimNotifications on the same path stands for one launch. Channels, pending notifications
// and the next id must all come back from the file, and loading it must raise no warning.
TEST(SimNotifications, KeepsChannelsAndPendingAcrossLaunches) {
  skytest::TempDir dir;
  const auto file = dir / "notifications.json";
  {
    SimNotifications sdk(file, kNoon);
    sdk.RegisterNotificationChannel(Channel());
    // Ids start at 1 and go up by one with each notification sent.
    EXPECT_EQ(sdk.SendNotification(Note("one", kNoon + kDay), "channel_id"), 1);
    EXPECT_EQ(sdk.SendNotification(Note("two", kNoon + 3 * kDay), "channel_id"), 2);
  }
  std::vector<std::string> warnings;
  SimNotifications again(file, kNoon, [&](const std::string& l) { warnings.push_back(l); });
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(again.Channels().size(), 1u);
  EXPECT_EQ(again.Channels()[0].id, "channel_id");
  EXPECT_EQ(again.Channels()[0].name, "Default Channel");
  EXPECT_EQ(again.Channels()[0].description, "Generic notifications");
  EXPECT_EQ(again.Channels()[0].importance, Importance::Default);
  ASSERT_EQ(again.Pending().size(), 2u);
  // The second entry is checked field by field, because its id and fire time differ from those of
  // the first.
  const PendingNotification& p = again.Pending()[1];
  EXPECT_EQ(p.id, 2);
  EXPECT_EQ(p.channelId, "channel_id");
  EXPECT_EQ(p.notification.title, "two");
  EXPECT_EQ(p.notification.text, "two text");
  EXPECT_EQ(p.notification.smallIcon, "icon_0");
  EXPECT_EQ(p.notification.largeIcon, "");
  // Noon plus three days: 639,028,656,000,000,000 + 3 * 864,000,000,000. Written out, so a wrong
  // kDay cannot pass on both sides.
  EXPECT_EQ(p.notification.fireTimeLocal, 639'031'248'000'000'000);
  // Ids go on where the last launch stopped, even after a cancel.
  again.CancelAllNotifications();
  again.RegisterNotificationChannel(Channel());
  // The list is empty after the cancel, yet the id is 3 and not 1, so the counter has to be kept
  // apart from the list.
  EXPECT_EQ(again.SendNotification(Note("three", kNoon), "channel_id"), 3);
  // Opened while the previous object is still alive, so the changes must already be in the file
  // without waiting for a destructor.
  SimNotifications third(file, kNoon);
  ASSERT_EQ(third.Pending().size(), 1u);
  EXPECT_EQ(third.Pending()[0].notification.title, "three");
  // The file is for people too: the fire time reads as a local date.
  EXPECT_NE(skytest::ReadBytes(file).find("\"fireTime\": \"2026-01-01T12:00:00\""), std::string::npos);
}

TEST(SimNotifications, FellDueIsWhatThePhoneWouldHaveShownByLaunch) {
  skytest::TempDir dir;
  const auto file = dir / "notifications.json";
  {
    SimNotifications sdk(file, kNoon);
    sdk.RegisterNotificationChannel(Channel());
    // Sent with the latest fire time first, so that FellDue below has to order by fire time and
    // not by id.
    sdk.SendNotification(Note("in three days", kNoon + 3 * kDay), "channel_id");
    sdk.SendNotification(Note("tomorrow", kNoon + kDay), "channel_id");
    sdk.SendNotification(Note("right away", kNoon), "channel_id");
  }
  // A launch a day later, to the tick: the one due then counts, the later one does not.
  SimNotifications later(file, kNoon + kDay);
  ASSERT_EQ(later.FellDue().size(), 2u);
  EXPECT_EQ(later.FellDue()[0].notification.title, "right away");
  EXPECT_EQ(later.FellDue()[1].notification.title, "tomorrow");
  // Falling due does not remove anything: all three stay pending.
  EXPECT_EQ(later.Pending().size(), 3u);
  // One tick before the second fire time, so just the notification for noon of the first day
  // counts. Together with the launch above this fixes the limit as inclusive.
  SimNotifications justBefore(file, kNoon + kDay - 1);
  EXPECT_EQ(justBefore.FellDue().size(), 1u);
}

TEST(SimNotifications, ANotificationOnAnUnknownChannelIsDropped) {
  std::vector<std::string> warnings;
  // An empty path means memory only. It raises no warning of its own, which is why exactly one is
  // expected below.
  SimNotifications sdk({}, kNoon, [&](const std::string& l) { warnings.push_back(l); });
  // -1 means not accepted; real ids start at 1, so the two cannot be confused.
  EXPECT_EQ(sdk.SendNotification(Note("lost", kNoon), "channel_id"), -1);
  EXPECT_TRUE(sdk.Pending().empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "notifications: no channel 'channel_id'; 'lost' dropped");
}

TEST(SimNotifications, AFailedSaveKeepsTheListInMemoryAndSaysWhy) {
  skytest::TempDir dir;
  skytest::WriteBytes(dir / "blocker", "a file where a folder should be");
  std::vector<std::string> warnings;
  SimNotifications sdk(dir / "blocker" / "notifications.json", kNoon,
                       [&](const std::string& l) { warnings.push_back(l); });
  sdk.RegisterNotificationChannel(Channel());
  EXPECT_EQ(sdk.SendNotification(Note("kept", kNoon), "channel_id"), 1);
  EXPECT_EQ(sdk.Pending().size(), 1u);
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("notifications: not saved: cannot create"), std::string::npos) << warnings.back();
  EXPECT_NE(warnings.back().find("blocker"), std::string::npos) << warnings.back();
}

// With no instance alive the free functions do nothing, and a send returns -1, the same answer as
// for an unknown channel.
TEST(NotificationsBridge, CallsWithoutAPackageDoNothing) {
  ASSERT_EQ(NotificationsBridge::Current(), nullptr);
  RegisterNotificationChannel(Channel());
  EXPECT_EQ(SendNotification(Note("x", kNoon), "channel_id"), -1);
  CancelAllNotifications();
  {
    SimNotifications first({}, kNoon);
    // The instance built last takes over the free calls. Once both are gone Current must be null
    // again, so it may not keep pointing at a destroyed object.
    SimNotifications second({}, kNoon);
    EXPECT_EQ(NotificationsBridge::Current(), &second);
    RegisterNotificationChannel(Channel());
    EXPECT_EQ(second.Channels().size(), 1u);
    EXPECT_TRUE(first.Channels().empty());
  }
  EXPECT_EQ(NotificationsBridge::Current(), nullptr);
}

// A file whose count of ids has reached the 32-bit maximum still takes reminders: each gets the
// lowest id no pending one holds, and the file stays valid.
TEST(SimNotifications, IdsWrapToTheLowestFreeOne) {
  skytest::TempDir dir;
  const auto file = dir / "notifications.json";
  {
    SimNotifications sdk(file, kNoon);
    sdk.RegisterNotificationChannel(Channel());
    for (const char* t : {"a", "x", "b"}) sdk.SendNotification(Note(t, kNoon + kDay), "channel_id");
  }
  // As a file that has handed out every id would be: ids 1 and 3 pending, the count at the end.
  nlohmann::json doc = nlohmann::json::parse(skytest::ReadBytes(file));
  doc["nextId"] = 2147483647;
  doc["pending"].erase(1);
  skytest::WriteBytes(file, doc.dump());
  std::vector<std::string> warnings;
  {
    SimNotifications sdk(file, kNoon, [&](const std::string& w) { warnings.push_back(w); });
    ASSERT_EQ(sdk.Pending().size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_EQ(sdk.SendNotification(Note("c", kNoon + kDay), "channel_id"), 2);
    EXPECT_EQ(sdk.SendNotification(Note("d", kNoon + kDay), "channel_id"), 4);
    sdk.CancelAllNotifications();
    EXPECT_EQ(sdk.SendNotification(Note("e", kNoon + kDay), "channel_id"), 1);
  }
  EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
  SimNotifications again(file, kNoon, [&](const std::string& w) { warnings.push_back(w); });
  ASSERT_EQ(again.Pending().size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_EQ(again.Pending()[0].notification.title, "e");
}

}  // namespace
