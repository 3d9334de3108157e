// The car as a scene component: who drives it, control off, teleports, determinism.
#include <cmath>

#include "VehicleSceneUtil.h"
#include "engine/ui/Button.h"

namespace sky::test {
namespace {

// Runs the VehicleController inside a ticking engine: input goes in from a script, keys, touch
// buttons or a stick, and the tests read speed, heading and pose after some fixed steps. The scene
// exists only after Start(), so `car` is used after it and `extra` is set before it. Helpers that
// run a VehicleScene as a plain object call SetUp() and TearDown() themselves, which also clears
// the static input state between runs.
TEST_F(VehicleScene, WakingRegistersTheActivePlayerWithItsBody) {
  Start();
  EXPECT_EQ(VehicleController::activePlayer.Get(), car);
  ASSERT_TRUE(car->rb);
  EXPECT_EQ(car->rb->body(), car->dynamics()->Chassis());
  EXPECT_TRUE(engineLog.empty()) << engineLog.front();
}

struct InputCase {
  const char* name;
  std::function<void(VehicleScene&)> press;
  // Zero stands for no steering at all: the heading must then stay within 0.01 of straight ahead.
  float steerSign;  // expected sign of the sideways drift
};

class DriveInputs : public VehicleScene, public ::testing::WithParamInterface<InputCase> {};

TEST_P(DriveInputs, MoveTheCarForwardAndSteerIt) {
  Start();
  Steps(10);
  GetParam().press(*this);
  Seconds(1.5);
  EXPECT_GT(car->Speed(), 4.0f);
  EXPECT_GT(CarPos().z, 3.0f);
  // The forward vector has length 1, so x is the sine of the turn: the 0.1 asked for below is
  // about 6 degrees.
  const float heading = car->transform()->forward().x;  // positive: turned toward +x (right)
  if (GetParam().steerSign != 0)
    EXPECT_GT(heading * GetParam().steerSign, 0.1f);
  else
    EXPECT_NEAR(heading, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Sources, DriveInputs,
                         ::testing::Values(InputCase{"Scripted",
                                                     [](VehicleScene& s) {
                                                       s.car->SetScriptedInput({1, 0.5f, 0, false});
                                                     },
                                                     1},
                                           InputCase{"ArrowKeys",
                                                     [](VehicleScene& s) {
                                                       s.engine->input().QueueKey("Up", true);
                                                       s.engine->input().QueueKey("Left", true);
                                                     },
                                                     -1},
                                           InputCase{"Letters",
                                                     [](VehicleScene& s) { s.engine->input().QueueKey("W", true); }, 0},
                                           InputCase{"TouchButtons",
                                                     [](VehicleScene&) {
                                                       TouchDriveInput::accel = true;
                                                       TouchDriveInput::right = true;
                                                     },
                                                     1},
                                           InputCase{"GamepadStick",
                                                     [](VehicleScene&) {
                                                       // The stick only steers here; the throttle still
                                                       // comes from the touch flag.
                                                       TouchDriveInput::accel = true;
                                                       TouchDriveInput::stickSteer = -0.7f;
                                                     },
                                                     -1}),
                         CaseName{});

// A person's key hold is never exact: a tenth of a second more on the steering key at speed must
// turn the car a few degrees more, not throw it across the deck.
float HeadingAfterHold(double holdSeconds) {
  // ::testing::Test leaves TestBody() pure virtual, so an empty override is needed to create the
  // fixture as a local object. The framework does not manage this object, hence the SetUp() and
  // TearDown() calls by hand.
  struct Run : VehicleScene {
    void TestBody() override {}
  } s;
  s.SetUp();
  s.Start();
  s.car->SetScriptedInput({1, 0, 0, false});
  while (s.car->Speed() < 22.0f) s.Steps(1);
  // The script has to let go before the key can steer. No throttle key is pressed, so the car is
  // not driven during the hold.
  s.car->ClearScriptedInput();
  s.engine->input().QueueKey("Right", true);
  s.Seconds(holdSeconds);
  s.engine->input().QueueKey("Right", false);
  // A second for the wheel to centre and the turn to end, so the whole effect of the hold is
  // measured.
  s.Seconds(1.0);
  const Vec3 f = s.car->transform()->forward();
  s.TearDown();
  // x comes first, so 0 is straight along +z and a turn to the right is positive: f = (0.5, 0,
  // 0.866) gives 30 degrees.
  return glm::degrees(std::atan2(f.x, f.z));
}

TEST(KeySteering, ATenthOfASecondMoreTurnsALittleMore) {
  const float short_ = HeadingAfterHold(0.8), long_ = HeadingAfterHold(0.9);
  EXPECT_GT(short_, 10.0f) << "the key barely steers";
  EXPECT_LT(long_, 35.0f) << "0.9 s turned the car " << long_ << " degrees";
  EXPECT_GT(long_, short_);
  // The two holds are 40 and 45 steps long, so five more steps may add less than 4 degrees.
  EXPECT_LT(long_ - short_, 4.0f) << "0.8 s gave " << short_ << " degrees, 0.9 s " << long_;
}

TEST_F(VehicleScene, DriveButtonsFeedTouchInputFromTheirHeldButtons) {
  Button* accel = nullptr;
  // Runs during Start(), so `accel` is captured by reference and stays null until then.
  extra = [&](Scene& s) {
    GameObject* gui = Add(s, "ButtonsGUI", {0, 0, 0});
    accel = Add(s, "Accel", {0, 0, 0}, gui)->AddComponent<Button>();
    gui->AddComponent<DriveButtons>()->accelButton = accel;
  };
  Start();
  engine->PointerDown(*accel->gameObject(), {});
  // The flag is checked after a step, which gives DriveButtons its turn to carry the button's held
  // state over.
  Steps(1);
  EXPECT_TRUE(TouchDriveInput::accel);
  EXPECT_FALSE(TouchDriveInput::brake);
  engine->PointerUp(*accel->gameObject(), {});
  Steps(1);
  EXPECT_FALSE(TouchDriveInput::accel);
}

TEST_F(VehicleScene, WithControlOffInputIsIgnoredAndTheCarCoasts) {
  Start();
  car->SetScriptedInput({1, 0, 0, false});
  Seconds(4);
  const float fast = car->Speed();
  ASSERT_GT(fast, 12.0f);
  car->controlEnabled = false;  // the throttle stays held
  Seconds(1);
  EXPECT_LT(car->Speed(), fast) << "still driven with control off";
  // Coasting may cost less than a fifth in this second: from 15 m/s the car must still do more
  // than 12.
  EXPECT_GT(car->Speed(), 0.8f * fast) << "braked instead of coasting";
  EXPECT_EQ(car->LastInput().throttle, 0.0f);
}

// Each teleport must leave the car settled on its wheels: no bounce, no flip.
struct TeleportCase {
  const char* name;
  std::function<void(VehicleScene&)> place;
};

class Teleports : public VehicleScene, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(Teleports, SettleOnTheWheelsWithoutBouncingOrFlipping) {
  Start();
  car->SetScriptedInput({1, 0.3f, 0, false});
  Seconds(3);  // moving, turning: state the teleport must clear
  // A neutral script, not a cleared one: the car gets no throttle or steering while it settles.
  car->SetScriptedInput({});
  GetParam().place(*this);
  const float rest = VehicleDynamics::RestHeightFor(VehicleParams{});
  float highest = -1e9f;
  int steps = 0;
  for (; steps < 150; ++steps) {
    Steps(1);
    // Steps 0 to 10 are left out, so that a drop from slightly above the rest height, as in the
    // reset, does not count as a bounce. Tipping is checked from the first step on.
    if (steps > 10) highest = std::max(highest, CarPos().y);
    EXPECT_GT(UpY(), 0.9f) << "tipped at step " << steps;
  }
  EXPECT_LT(highest, rest + 0.1f) << "bounced";
  EXPECT_NEAR(CarPos().y, rest, 0.1f);
  EXPECT_LT(glm::length(car->rb->velocity()), 0.2f);
  EXPECT_EQ(car->dynamics()->WheelContactCount(), 4);
}

// Chassis height of the default car standing on ground at y = 0, as the deck's top is. At
// namespace scope the case lambdas can use it without a capture.
const float kRest = VehicleDynamics::RestHeightFor(VehicleParams{});

INSTANTIATE_TEST_SUITE_P(Kinds, Teleports,
                         ::testing::Values(
                             // The reset: car put back on the track, then kinematic and at once dynamic again.
                             TeleportCase{"Reset",
                                          [](VehicleScene& s) {
                                            s.car->Teleport({0, kRest + 0.3f, 50}, QuatFromEuler({0, 0, 0}));
                                            // No step runs between the two switches, so the car
                                            // must come out at rest without having spent a step as
                                            // a kinematic body.
                                            s.car->rb->SetIsKinematic(true);
                                            s.car->rb->SetIsKinematic(false);
                                          }},
                             // The rewind: a run of kinematic placements along the recorded path, then release.
                             TeleportCase{"Rewind",
                                          [](VehicleScene& s) {
                                            s.car->rb->SetIsKinematic(true);
                                            for (int i = 0; i < 40; ++i) {
                                              // One metre back and one degree of yaw per step,
                                              // from z = 60 to z = 21. That looks like 50 m/s to
                                              // the physics, and none of it may remain after the
                                              // release.
                                              s.car->transform()->SetPositionAndRotation(
                                                  {0, kRest + 0.02f, 60.0f - float(i)},
                                                  QuatFromEuler({0, float(i), 0}));
                                              s.Steps(1);
                                            }
                                            s.car->rb->SetIsKinematic(false);
                                          }},
                             // The runner's trigger: moved by code to a spot, velocity zeroed, rotation kept.
                             TeleportCase{"Trigger",
                                          [](VehicleScene& s) {
                                            s.car->Teleport({5, kRest, 120}, s.car->transform()->rotation());
                                          }}),
                         CaseName{});

TEST(VehicleDeterminism, TheSameDriveGivesTheSameState) {
  struct Run : VehicleScene {
    void TestBody() override {}
    std::pair<Vec3, Quat> Go() {
      SetUp();
      Start();
      car->SetScriptedInput({1, 0.4f, 0, false});
      Seconds(2);
      car->SetScriptedInput({-1, -0.6f, 0, false});
      Seconds(1.5);
      // Copied out before TearDown(), which destroys the engine and the car with it.
      auto out = std::pair{CarPos(), car->transform()->rotation()};
      TearDown();
      return out;
    }
  };
  auto a = Run().Go();
  auto b = Run().Go();
  // Compared without a tolerance: a difference in the last bit of either run is a failure.
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

}  // namespace
}  // namespace sky::test
