// The reminders of the real scenes as the phone would receive them: the channel, each
// notification's fields and firing time; what a damaged pending file does to a launch; and the
// edges of the scheduler on a fixture scene.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "AppRun.h"
#include "engine/app/CivilTime.h"
#include "platform/notifications/PendingFile.h"

namespace {

using sky::notifications::Importance;

std::string Local(int64_t ticks) { return sky::FormatIsoLocal(ticks); }

TEST(NotificationsApp, TheRemindersFireWholeDaysLaterAtTheSameLocalTime) {
  skytest::AppRun run;
  // Late in the evening at the end of February, east of UTC: days, not hours, are added.
  ASSERT_EQ(run.services.simClock->Set("2026-02-27T23:45:10", "+05:30"), "");
  run.Launch();
  run.Frames(1);
  auto& sdk = run.app->notifications();
  ASSERT_EQ(sdk.Channels().size(), 1u);
  EXPECT_EQ(sdk.Channels()[0].id, "channel_id");
  EXPECT_EQ(sdk.Channels()[0].name, "Default Channel");
  EXPECT_EQ(sdk.Channels()[0].description, "Generic notifications");
  EXPECT_EQ(sdk.Channels()[0].importance, Importance::Default);
  EXPECT_FALSE(sdk.Channels()[0].canShowBadge || sdk.Channels()[0].enableLights || sdk.Channels()[0].enableVibration);

  run.Frames(60);  // the moment of going away is what counts, not the launch
  run.app->engine().SendApplicationPause(true);
  const auto& pending = sdk.Pending();
  ASSERT_EQ(pending.size(), 2u);
  struct Want {
    const char* title;
    const char* text;
    const char* fires;
  };
  const Want want[] = {{"Your daily reward is ready", "Come back for your daily reward!", "2026-02-28T23:45:11"},
                       {"The ramps are calling", "New levels are waiting!", "2026-03-02T23:45:11"}};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pending[k].notification.title, want[k].title);
    EXPECT_EQ(pending[k].notification.text, want[k].text);
    EXPECT_EQ(Local(pending[k].notification.fireTimeLocal), want[k].fires);
    EXPECT_EQ(pending[k].notification.smallIcon, "icon_0");
    EXPECT_EQ(pending[k].notification.largeIcon, "");
    EXPECT_EQ(pending[k].notification.repeatInterval, 0);
    EXPECT_EQ(pending[k].channelId, "channel_id");
  }
}

TEST(NotificationsApp, ALaunchAfterADaySeesTheFirstReminderFallenDue) {
  skytest::AppRun run;
  run.Launch();
  run.Frames(1);
  run.app->Quit();
  ASSERT_EQ(run.services.simClock->Set("2026-01-02T13:00:00", "+00:00"), "");
  run.Launch();
  const auto& due = run.app->notifications().FellDue();
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].notification.text, "Come back for your daily reward!");
  run.Frames(1);
  EXPECT_TRUE(run.app->notifications().Pending().empty());
}

TEST(NotificationsApp, ADamagedPendingFileIsNamedMovedAsideAndTheGamePlaysOn) {
  skytest::AppRun run;
  { std::ofstream(run.File()) << "{\"format\": \"skyline-notifications\", \"pending\": [{\"title\": "; }
  run.Launch();
  EXPECT_TRUE(run.Logged("notifications: " + run.File().string() + ": ")) << "no log line names the file";
  EXPECT_TRUE(run.Logged("moved aside to " + run.File().string() + ".damaged-1"));
  std::ifstream aside(run.File().string() + ".damaged-1");
  std::stringstream kept;
  kept << aside.rdbuf();
  EXPECT_EQ(kept.str(), "{\"format\": \"skyline-notifications\", \"pending\": [{\"title\": ");
  // The splash still hands over to the menu, and the reminders still work.
  run.Frames(240);
  ASSERT_NE(run.app->engine().ActiveScene(), nullptr);
  EXPECT_EQ(run.app->engine().ActiveScene()->buildIndex(), 1);
  run.app->engine().SendApplicationPause(true);
  auto reread = sky::notifications::ReadPendingFile(run.File());
  ASSERT_TRUE(std::holds_alternative<sky::notifications::PendingState>(reread));
  EXPECT_EQ(std::get<sky::notifications::PendingState>(reread).pending.size(), 2u);
}

TEST(NotificationsApp, TheSchedulerStopsAtADatePastTheCalendarAndALaterCopyRemovesItself) {
  skytest::AppRun run(SKY_FIXTURE_DIR);
  run.Launch();
  run.Frames(1);
  run.app->engine().LoadScene(1);
  run.Frames(2);
  run.app->engine().SendApplicationPause(true);
  // Only the first scene's list counts, and the entry after the failing one is not sent.
  const auto& pending = run.app->notifications().Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.title, "now");
  EXPECT_EQ(Local(pending[0].notification.fireTimeLocal), "2026-01-01T12:00:00");
  EXPECT_EQ(run.services.log->Count("Notification \"far\" not scheduled: 4000000 days is past the calendar"), 1u);
  run.app->engine().SendApplicationPause(false);
  EXPECT_TRUE(run.app->notifications().Pending().empty());
  // The companion's later copy takes its whole object with it.
  int companions = 0;
  run.app->engine().ForEachObject([&](sky::GameObject& go) { companions += go.GetName() == "Companion"; });
  EXPECT_EQ(companions, 1);
}

TEST(NotificationsApp, AnEmptyListOnlyCancels) {
  skytest::AppRun run(SKY_FIXTURE_DIR);
  run.Launch(2);
  run.Frames(1);
  run.app->engine().SendApplicationPause(true);
  EXPECT_TRUE(run.app->notifications().Pending().empty());
  EXPECT_EQ(run.app->notifications().Channels().size(), 1u);
}

}  // namespace
