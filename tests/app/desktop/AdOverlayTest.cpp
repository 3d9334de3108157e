// The rewarded video's clock: reward only after the whole countdown, each ad reported once.
#include <gtest/gtest.h>
#include <limits>

#include "app/desktop/AdOverlay.h"

namespace sky::desktop {
namespace {

using Outcome = AdOverlay::Outcome;
const int adA = 0, adB = 0;

TEST(AdOverlay, WatchedToTheEndEarnsOnce) {
  AdOverlay o;
  EXPECT_FALSE(o.Visible());
  EXPECT_EQ(o.Update(&adA, 0.0), Outcome::None);
  EXPECT_TRUE(o.Visible());
  EXPECT_EQ(o.SecondsLeft(), 10);
  for (int i = 0; i < 599; ++i) ASSERT_EQ(o.Update(&adA, 1.0 / 60), Outcome::None) << "frame " << i;
  EXPECT_EQ(o.SecondsLeft(), 1);
  EXPECT_EQ(o.Update(&adA, 1.0 / 60 + 1e-6), Outcome::Earned);
  EXPECT_FALSE(o.Visible());
  // The SDK may still list the ad for a frame: no second report.
  EXPECT_EQ(o.Update(&adA, 1.0), Outcome::None);
  EXPECT_EQ(o.Update(nullptr, 1.0), Outcome::None);
}

TEST(AdOverlay, ClosingEarlyReportsClosedAndNeverEarns) {
  AdOverlay o;
  o.Update(&adA, 9.5);
  o.RequestClose();
  EXPECT_EQ(o.Update(&adA, 5.0), Outcome::Closed);
  EXPECT_EQ(o.Update(&adA, 5.0), Outcome::None);
}

TEST(AdOverlay, CloseWithNoAdDoesNothingAndANewAdStartsOver) {
  AdOverlay o;
  o.RequestClose();
  EXPECT_EQ(o.Update(&adA, 3.0), Outcome::None);
  EXPECT_DOUBLE_EQ(o.Elapsed(), 3.0);
  EXPECT_EQ(o.Update(&adB, 0.5), Outcome::None);
  EXPECT_DOUBLE_EQ(o.Elapsed(), 0.5);
  EXPECT_NEAR(o.Progress(), 0.05, 1e-12);
}

TEST(AdOverlay, BadFrameTimesDoNotRunTheClock) {
  AdOverlay o;
  o.Update(&adA, -4.0);
  o.Update(&adA, std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(o.Elapsed(), 0.0);
}

}  // namespace
}  // namespace sky::desktop
