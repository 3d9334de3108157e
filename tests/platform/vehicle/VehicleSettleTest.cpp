// Standing still and coming to rest: no creep on flat ground or slopes, calm after resets.
#include <functional>

#include "VehicleTestUtil.h"

namespace sky::test {
namespace {

// Checks that a car comes to rest and stays there: on level and tilted ground, after its wheel
// poses are read, and after being put somewhere else in mid-drive. The tests step a PhysicsWorld
// directly and compare chassis poses. The standing tests first give the springs 50 steps to
// settle, while the reset test measures from the moment of placing, because there the settling
// itself must be calm.
struct RestCase {
  const char* name;
  glm::vec3 tiltAxis;
  float degrees;
};

class RestTest : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestTest, StandsStillForTenSeconds) {
  PhysicsWorld world;
  const glm::quat tilt = glm::angleAxis(glm::radians(GetParam().degrees), GetParam().tiltAxis);
  world.CreateBody(FlatGround(tilt));
  const float rest = VehicleDynamics::RestHeightFor(VehicleParams{});
  // The tilt applies to the ground, the spawn point and the car alike, so the car starts at its
  // rest height along the slope's normal with its wheels parallel to the surface.
  auto car = VehicleDynamics::Create(world, {}, tilt * glm::vec3(0, rest, 0), tilt, kCarId);
  for (int i = 0; i < 50; ++i) world.Step(kStep);  // settle onto the springs
  const Pose start = world.GetPose(car->Chassis());
  for (int i = 0; i < 500; ++i) world.Step(kStep);
  const Pose end = world.GetPose(car->Chassis());
  EXPECT_LT(glm::distance(start.position, end.position), 1e-3f);
  // The absolute value is needed because q and -q are the same rotation. The limit allows a turn
  // of roughly a twentieth of a degree.
  EXPECT_GT(std::abs(glm::dot(start.rotation, end.rotation)), 1.0f - 1e-7f);
  EXPECT_EQ(car->WheelContactCount(), 4);
}

// A positive angle about x tips +z, the car's front, downward: +6 faces downhill and -6 uphill.
INSTANTIATE_TEST_SUITE_P(Vehicle, RestTest,
                         ::testing::Values(RestCase{"Flat", {1, 0, 0}, 0.0f},
                                           RestCase{"FacingUphill", {1, 0, 0}, -6.0f},
                                           RestCase{"FacingDownhill", {1, 0, 0}, 6.0f},
                                           RestCase{"Sideways", {0, 0, 1}, 5.0f}),
                         CaseName{});

// The window draws the wheels between steps: a car standing on the ground must still read as
// standing there (the autopilot gives no throttle to a car in the air).
TEST(VehicleRest, WheelPosesLeaveTheGroundContact) {
  PhysicsWorld world;
  world.CreateBody(FlatGround(glm::quat(1, 0, 0, 0)));
  auto car = VehicleDynamics::Create(world, {}, glm::vec3(0, VehicleDynamics::RestHeightFor(VehicleParams{}), 0),
                                     glm::quat(1, 0, 0, 0), kCarId);
  for (int i = 0; i < 50; ++i) world.Step(kStep);
  ASSERT_EQ(car->WheelContactCount(), 4);
  // The poses are not used; what counts is that asking for them leaves the contact count as it
  // was.
  for (int wheel = 0; wheel < 4; ++wheel) car->WheelPose(wheel);
  EXPECT_EQ(car->WheelContactCount(), 4);
}

// Each case brings a moving car to a stop at a new place in a different way.
struct ResetCase {
  const char* name;
  std::function<void(PhysicsWorld&, VehicleDynamics&, glm::vec3 target)> reset;
};

class ResetTest : public CarFixture, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, SettlesOnItsWheelsWithinASecond) {
  VehicleDynamics& car = Spawn();
  // The trigger surrounds the target in every case, not only in the one that checks its entry, so
  // no case may be disturbed by it.
  world.CreateBody([] {
    BodyDesc d;
    d.shape = BoxShape{{3, 2, 4}};
    d.trigger = true;
    d.position = {40, 1, 40};
    d.userId = 7;
    return d;
  }());
  Drive({1, 0.3f, 0, false}, 3.0);  // moving, turning, suspension loaded
  ASSERT_GT(car.Speed(), 8.0f);

  const glm::vec3 target(40, car.RestHeight(), 40);
  GetParam().reset(world, car, target);
  car.SetInput({});

  float lowest = 1e9f, highest = -1e9f;
  // Taken after the reset and not set to `target`, since one of the cases has already run a step
  // by then. Drift is measured from here.
  glm::vec3 placed = car.Position();
  for (int i = 0; i < 50; ++i) {
    world.Step(kStep);
    lowest = std::min(lowest, car.Position().y);
    highest = std::max(highest, car.Position().y);
    ASSERT_GT(UpY(car.Rotation()), 0.99f) << "step " << i;
  }
  // Covers all 50 steps from the first one on, so even the first dip of the springs has to stay
  // within 4 cm.
  EXPECT_LT(highest - lowest, 0.04f);  // no bounce
  EXPECT_LT(glm::length(car.Velocity()), 0.05f);
  EXPECT_LT(glm::distance(glm::vec2(car.Position().x, car.Position().z), glm::vec2(placed.x, placed.z)), 0.03f);
  EXPECT_NEAR(car.Position().y, target.y, 0.03f);
  EXPECT_EQ(car.WheelContactCount(), 4);
}

const glm::quat kFacingX = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

INSTANTIATE_TEST_SUITE_P(
    Vehicle, ResetTest,
    ::testing::Values(ResetCase{"TeleportWhileMoving", [](PhysicsWorld&, VehicleDynamics& car,
                                                          glm::vec3 target) { car.Teleport(target, kFacingX); }},
                      ResetCase{"KinematicPlaybackThenRelease",
                                [](PhysicsWorld& world, VehicleDynamics& car, glm::vec3 target) {
                                  world.SetKinematic(car.Chassis(), true);
                                  // 31 placements from 7.5 m before the target up to the target
                                  // itself (i = 0). At 0.25 m a step the body seems to do 12.5
                                  // m/s, which must be gone after the release.
                                  for (int i = 30; i >= 0; --i) {  // like a rewind replaying recorded poses
                                    world.SetPose(car.Chassis(), target - glm::vec3(0.25f * float(i), 0, 0), kFacingX);
                                    world.Step(kStep);
                                  }
                                  world.SetKinematic(car.Chassis(), false);
                                }},
                      ResetCase{"TeleportIntoATrigger",
                                [](PhysicsWorld& world, VehicleDynamics& car, glm::vec3 target) {
                                  car.Teleport(target, kFacingX);
                                  world.Step(kStep);
                                  // Exactly one entry from the single step since the teleport. A
                                  // failed ASSERT only leaves this lambda, and the test body
                                  // carries on.
                                  ASSERT_EQ(world.TriggerEntries().size(), 1u);
                                  EXPECT_EQ(world.TriggerEntries()[0].triggerUserId, 7u);
                                  EXPECT_EQ(world.TriggerEntries()[0].otherUserId, kCarId);
                                }}),
    CaseName{});

}  // namespace
}  // namespace sky::test
