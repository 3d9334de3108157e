// The steering ramp: keys wind the wheel in over a short time, it centres faster when let go,
// steering the other way centres first, a stick holds its own value, and at speed full key lock
// leaves only a share of the car's lock.
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "platform/vehicle/SteeringRamp.h"

namespace sky {
namespace {

constexpr float kStep = 0.02f;

struct Phase {
  float target;
  float seconds;
};

struct RampCase {
  const char* name;
  std::vector<Phase> phases;
  float expect;  // state after all phases
};

class RampPhases : public ::testing::TestWithParam<RampCase> {};

TEST_P(RampPhases, EndWhereAPersonsHandWouldBe) {
  SteeringRamp ramp;  // 0.45 s to full lock, 0.15 s back to centre
  for (const Phase& p : GetParam().phases)
    for (int i = 0; i < int(p.seconds / kStep + 0.5f); ++i) ramp.Step(p.target, kStep);
  EXPECT_NEAR(ramp.state(), GetParam().expect, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RampPhases,
    ::testing::Values(RampCase{"ATapBarelyTurns", {{1, 0.04f}}, 0.088889f},
                      RampCase{"HalfWayAfterAFifthOfASecond", {{-1, 0.2f}}, -0.444444f},
                      RampCase{"FullLockAfterTheRampTime", {{1, 0.46f}}, 1.0f},
                      RampCase{"NeverPastFullLock", {{1, 3.0f}}, 1.0f},
                      RampCase{"LettingGoCentresInAShorterTime", {{1, 1.0f}, {0, 0.1f}}, 0.333333f},
                      RampCase{"LetGoLongEnoughIsCentred", {{1, 1.0f}, {0, 0.16f}}, 0.0f},
                      RampCase{"OtherKeyCentresFirstThenWindsIn", {{1, 1.0f}, {-1, 0.15f + 0.1f}}, -0.222222f},
                      RampCase{"StickHoldsItsValue", {{0.5f, 1.0f}}, 0.5f},
                      RampCase{"StickEasedBackHalfway", {{1.0f, 1.0f}, {0.25f, 1.0f}}, 0.25f},
                      RampCase{"NaNIsLettingGo", {{1, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.2f}}, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SteeringRamp, NoTimePassingWindsNothing) {
  SteeringRamp ramp;
  ramp.Step(1, 0.0f);
  ramp.Step(1, -0.02f);
  EXPECT_EQ(ramp.state(), 0.0f);
}

// The share of the car's own lock that full key lock leaves: all of it when slow, and at speed
// only what asks about 12 m/s^2 of the tyres (default car: 2.65 m wheelbase, 0.55 rad lock
// falling to 30 % at 45 m/s).
struct ShareCase {
  float speed;
  float share;
};

TEST(SteeringRamp, LessLockAtSpeed) {
  const SteeringRamp ramp;
  const VehicleParams car;
  for (const ShareCase& c :
       {ShareCase{0.0f, 1.0f}, ShareCase{5.0f, 1.0f}, ShareCase{10.0f, 0.662916f}, ShareCase{-10.0f, 0.662916f},
        ShareCase{20.0f, 0.209384f}, ShareCase{30.0f, 0.120404f}, ShareCase{45.0f, 0.095166f}}) {
    EXPECT_NEAR(ramp.LockShare(car, c.speed), c.share, 1e-4f) << c.speed << " m/s";
  }
  SteeringRamp held;
  for (int i = 0; i < 50; ++i) held.Step(1, kStep);
  EXPECT_NEAR(held.Input(car, 30.0f), 0.120404f, 1e-4f);
}

}  // namespace
}  // namespace sky
