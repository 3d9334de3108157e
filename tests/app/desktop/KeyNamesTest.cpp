/*
 * Feeds lists of pad readings to ShapePads and checks the one steer, throttle and active flag it
 * returns, from no pad at all to two at once.
 */
#include <gtest/gtest.h>

#include "app/desktop/KeyNames.h"

namespace sky::desktop {
namespace {

TEST(Gamepad, SticksAndTriggersDriveOutsideTheDeadZone) {
  struct Case {
    const char* what;
    std::vector<PadAxes> pads;
    float steer, throttle;
    bool active;
  };
  // The expected values fit a dead zone of 0.15 with the rest stretched to full range: 0.2 gives
  // (0.2 - 0.15) / 0.85 = 0.0588235, and 1 stays 1.
  const Case cases[] = {
      {"no pad", {}, 0, 0, false},
      {"resting", {{0.05f, -0.1f, 0.02f, 0}}, 0, 0, false},
      {"full right trigger", {{0, 0, 1, 0}}, 0, 1, true},
      {"full left trigger brakes", {{0, 0, 0, 1}}, 0, -1, true},
      {"stick forward beats a light trigger", {{0, 0.9f, 0.3f, 0}}, 0, 0.882353f, true},
      {"stick full left", {{-1, 0, 0, 0}}, -1, 0, true},
      {"just past the dead zone is gentle", {{0.2f, 0, 0, 0}}, 0.0588235f, 0, true},
      {"the stronger of two pads", {{0.3f, 0, 0, 0}, {-0.8f, 0, 0.5f, 0}}, -0.764706f, 0.411765f, true},
  };
  for (const Case& c : cases) {
    PadDrive d = ShapePads(c.pads);
    EXPECT_NEAR(d.steer, c.steer, 1e-5f) << c.what;
    EXPECT_NEAR(d.throttle, c.throttle, 1e-5f) << c.what;
    EXPECT_EQ(d.active, c.active) << c.what;
  }
}

}  // namespace
}  // namespace sky::desktop
