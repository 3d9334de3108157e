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

// The Close box sits in the top-right corner of the 1920x1080 picture, however it is fitted.
TEST(AdOverlay, CloseHitFollowsTheFittedPicture) {
  struct Case {
    const char* what;
    int w, h;
    float x, y;
    bool hit;
  } cases[] = {
      {"the box's centre, full size", 1920, 1080, 1770, 85, true},
      {"just inside its top-left corner", 1920, 1080, 1661, 41, true},
      {"just left of it", 1920, 1080, 1655, 85, false},
      {"below it", 1920, 1080, 1770, 140, false},
      {"the bottom-right corner of the window", 1920, 1080, 1900, 1060, false},
      // 1280x1024: the picture at 2/3 with bands above and below it, 152 px each.
      {"the box's centre, letterboxed", 1280, 1024, 1180, 209, true},
      {"the band above the box", 1280, 1024, 1180, 100, false},
      // 2560x1080: bands left and right, 320 px each.
      {"the box's centre, pillarboxed", 2560, 1080, 2090, 85, true},
      {"the band right of the box", 2560, 1080, 2400, 85, false},
  };
  for (const Case& c : cases) EXPECT_EQ(OverlayCloseHit(c.w, c.h, c.x, c.y), c.hit) << c.what;
}

}  // namespace
}  // namespace sky::desktop
