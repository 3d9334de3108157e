// The keyboard driver of `--autoplay --keys`: only on/off keys, each decision a reaction time late.
#include "VehicleSceneUtil.h"
#include "platform/vehicle/KeyPilot.h"
#include "platform/vehicle/RacingLine.h"

namespace sky::test {
namespace {

// Lets a KeyPilot drive the scene's car along a RacingLine, one decision per fixed step, with its
// key changes queued as engine input. The line is built while the scene starts, so `extra` has to
// be set before Start() and a pilot can only be made after it. One test compares a delayed pilot
// with an undelayed one; the other follows the bend.
class KeyPilotScene : public VehicleScene {
 protected:
  // A straight line ahead of the car, then a bend to the right.
  void Line(Scene& s) {
    line = Add(s, "Line", {0, 0, 0})->AddComponent<RacingLine>();
    const float y = VehicleDynamics::RestHeightFor(VehicleParams{});
    line->waypoints = {{0, y, 0}, {0, y, 40}, {0, y, 80}, {30, y, 120}, {60, y, 160}};
    line->speeds = {15, 15, 15, 12, 12};
  }
  RacingLine* line = nullptr;
};

TEST_F(KeyPilotScene, EachDecisionLandsAReactionTimeLate) {
  extra = [this](Scene& s) { Line(s); };
  Start();
  Steps(10);  // settled on its wheels
  // 0.15 / 0.02 is 7.5, rounded up to 8 steps. Both pilots see the same car, but only the keys of
  // `late` reach it.
  KeyPilot late(*line, 0.15f, 0.02f), now(*line, 0.0f, 0.02f);
  EXPECT_EQ(late.delaySteps(), 8u) << "0.15 s is not yet over after 7 steps of 0.02 s";
  EXPECT_EQ(now.delaySteps(), 0u);
  std::vector<DriveKeys> held, decided;
  DriveKeys last;
  for (int i = 0; i < 200; ++i) {
    decided.push_back(now.Decide(*car->dynamics(), car->steeringRamp()));
    const DriveKeys k = late.Decide(*car->dynamics(), car->steeringRamp());
    held.push_back(k);
    if (k.up != last.up) engine->input().QueueKey("Up", k.up);
    if (k.right != last.right) engine->input().QueueKey("Right", k.right);
    last = k;
    Steps(1);
  }
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(held[size_t(i)], DriveKeys{}) << "step " << i << ": acted before it could react";
  EXPECT_TRUE(decided[0].up) << "at rest below the line's speed, the first decision is to accelerate";
  // The delay shifts decisions without altering them: step 8 holds what was decided at step 0,
  // step 9 that of step 1.
  for (size_t i = 8; i < held.size(); ++i) EXPECT_EQ(held[i], decided[i - 8]) << "step " << i;
}

TEST_F(KeyPilotScene, SteersIntoTheBendWithTheKeyAndLetsItGo) {
  extra = [this](Scene& s) { Line(s); };
  Start();
  KeyPilot pilot(*line, 0.15f, 0.02f);
  int right = 0, changes = 0;
  DriveKeys last;
  for (int i = 0; i < 600 && CarPos().z < 150; ++i) {
    const DriveKeys k = pilot.Decide(*car->dynamics(), car->steeringRamp());
    auto key = [&](const char* name, bool was, bool is) {
      if (was != is) engine->input().QueueKey(name, is);
    };
    key("Up", last.up, k.up);
    key("Down", last.down, k.down);
    key("Left", last.left, k.left);
    key("Right", last.right, k.right);
    // Counts presses and releases alike, so more than 2 means the key went down a second time.
    changes += k.right != last.right;
    last = k;
    right += k.right;
    Steps(1);
  }
  EXPECT_GT(CarPos().x, 20.0f) << "did not follow the bend";
  EXPECT_GT(right, 10);
  EXPECT_GT(changes, 2) << "held the key down instead of dosing it";
}

}  // namespace
}  // namespace sky::test
