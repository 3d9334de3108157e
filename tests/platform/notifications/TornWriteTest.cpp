// A process killed at any point of a save leaves on disk either the list before the save or the
// list after it, whole and readable, never a mix and never nothing.
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "notifications/PendingFile.h"
#include "notifications/SafeFile.h"
#include "notifications/SimNotifications.h"
#include "tests/support/TempDir.h"

namespace {

using namespace sky::notifications;

constexpr int64_t kNoon = 639'028'656'000'000'000;

void Prepare(const std::filesystem::path& file) {
  SimNotifications sdk(file, kNoon);
  sdk.RegisterNotificationChannel({"channel_id", "Default Channel", "Generic notifications"});
  // Long texts, so the new list takes many chunks to write.
  sdk.SendNotification({"first", std::string(300, 'a'), "icon_0", "", kNoon, 0}, "channel_id");
  sdk.SendNotification({"second", std::string(300, 'b'), "icon_0", "", kNoon, 0}, "channel_id");
}

void TheSave() {
  if (NotificationsBridge* b = NotificationsBridge::Current())
    b->SendNotification({"third", std::string(300, 'c'), "icon_0", "", kNoon, 0}, "channel_id");
}

TEST(TornWrite, EveryStopLeavesTheOldListOrTheNewOne) {
  skytest::TempDir dir;
  const auto file = dir / "notifications.json";
  // Count the steps of one save.
  Prepare(file);
  int steps = 0;
  {
    SimNotifications sdk(file, kNoon);
    SetWriteStepHook([&](WriteStep, size_t) { ++steps; });
    TheSave();
    SetWriteStepHook({});
  }
  ASSERT_GT(steps, 10);

  int sawOld = 0, sawNew = 0;
  for (int stop = 0; stop <= steps; ++stop) {
    SCOPED_TRACE("stopped before step " + std::to_string(stop));
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    Prepare(file);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SimNotifications sdk(file, kNoon);
      int seen = 0;
      SetWriteStepHook([&](WriteStep, size_t) {
        if (seen++ == stop) _exit(0);
      });
      TheSave();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    auto read = ReadPendingFile(file);
    ASSERT_TRUE(std::holds_alternative<PendingState>(read)) << std::get<PendingError>(read).message;
    const auto& pending = std::get<PendingState>(read).pending;
    ASSERT_TRUE(pending.size() == 2 || pending.size() == 3) << pending.size();
    EXPECT_EQ(pending[0].notification.text, std::string(300, 'a'));
    EXPECT_EQ(pending[1].notification.text, std::string(300, 'b'));
    if (pending.size() == 3) {
      EXPECT_EQ(pending[2].notification.text, std::string(300, 'c'));
    }
    (pending.size() == 2 ? sawOld : sawNew)++;
    // A leftover temporary file does not disturb the next launch or its save.
    std::vector<std::string> warnings;
    SimNotifications next(file, kNoon, [&](const std::string& l) { warnings.push_back(l); });
    EXPECT_TRUE(warnings.empty());
    next.CancelAllNotifications();
    EXPECT_TRUE(std::get<PendingState>(ReadPendingFile(file)).pending.empty());
  }
  // Both outcomes happen: stops before the rename keep the old list, the last ones the new.
  EXPECT_GT(sawOld, 5);
  EXPECT_GE(sawNew, 1);
}

}  // namespace
