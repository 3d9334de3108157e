/*
 * Checks that MakeSimServices builds a repeatable simulated environment with a fixed start time,
 * network state, app info and random seed. The aggregate offers general interfaces such as clock
 * beside sim handles such as simClock, so a test steers through the handle and reads the effect
 * through the interface.
 */
#include <gtest/gtest.h>

#include "engine/app/CivilTime.h"
#include "engine/app/Services.h"

namespace sky {
namespace {

TEST(Services, SimDefaultsMatchAFreshScenario) {
  Services s = MakeSimServices();
  ASSERT_NE(s.simClock, nullptr);
  ASSERT_NE(s.simNetwork, nullptr);
  ASSERT_NE(s.recordingUrlOpener, nullptr);
  EXPECT_EQ(FormatIsoLocal(s.clock->NowLocalTicks()), "2026-01-01T12:00:00");
  EXPECT_EQ(s.clock->UtcOffsetTicks(), 0);
  EXPECT_EQ(s.network->GetReachability(), Reachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(s.appInfo.platform, Platform::Android);
  EXPECT_FALSE(s.appInfo.isDevelopmentBuild);
  EXPECT_FALSE(s.appInfo.quitRequested);
  // The sim generator starts from seed 1, so its first draw must equal that of a fresh Random(1).
  Random seeded(1);
  EXPECT_EQ(s.random.Range(0, 1000000), seeded.Range(0, 1000000));
}

TEST(Services, SimHandlesDriveTheInterfaces) {
  Services s = MakeSimServices();
  s.simNetwork->SetReachability(Reachability::NotReachable);
  EXPECT_FALSE(s.network->IsReachable());
  // Advance takes nanoseconds: a billion moves the clock on by one second, from 12:00:00 to
  // 12:00:01.
  s.simClock->Advance(1'000'000'000);
  EXPECT_EQ(FormatIsoLocal(s.clock->NowLocalTicks()), "2026-01-01T12:00:01");

  // Moving the aggregate must keep the opener logging into the same log.
  Services moved = std::move(s);
  EXPECT_FALSE(moved.urlOpener->Open("file:///etc/passwd"));
  EXPECT_TRUE(moved.urlOpener->Open("https://www.quillfengames.com"));
  EXPECT_EQ(moved.log->Count("Refused to open address: scheme \"file\" not allowed"), 1u);
  EXPECT_EQ(moved.recordingUrlOpener->Opened(), (std::vector<std::string>{"https://www.quillfengames.com"}));
}

TEST(Services, TwoSimRunsAgree) {
  Services a = MakeSimServices();
  Services b = MakeSimServices();
  // Both sides draw in step, and ASSERT stops at the first pair that differs.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.random.Range(-50, 50), b.random.Range(-50, 50));
  EXPECT_EQ(a.appInfo.deviceUniqueIdentifier, b.appInfo.deviceUniqueIdentifier);
}

}  // namespace
}  // namespace sky
