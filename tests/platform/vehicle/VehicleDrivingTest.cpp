// Driving: throttle, steering, coasting, reversing, jumps; bad tuning is refused.
#include <cstring>
#include <functional>

#include "VehicleTestUtil.h"

namespace sky::test {
namespace {

// Tests VehicleDynamics directly on a PhysicsWorld, with no engine or scene around it: refused
// parameters, driving, jumps, fast impacts and repeatability. Tests built on CarFixture get their
// car from Spawn() and mostly hold one input for a time with Drive(). The others create world and
// car themselves, and where the input changes from step to step it is set before each world step.
struct BadParamsCase {
  const char* name;
  // Changes one field of otherwise default parameters, so a refusal can only be due to that field.
  std::function<void(VehicleParams&)> spoil;
  const char* field;
};

class BadParamsTest : public ::testing::TestWithParam<BadParamsCase> {};

TEST_P(BadParamsTest, IsRefusedNamingTheField) {
  PhysicsWorld world;
  VehicleParams params;
  GetParam().spoil(params);
  std::string error;
  EXPECT_FALSE(VehicleDynamics::Create(world, params, {0, 1, 0}, {1, 0, 0, 0}, 1, &error));
  EXPECT_NE(error.find(GetParam().field), std::string::npos) << error;
  // The world must still step after the refusal, so a failed Create() may leave nothing half-built
  // in it.
  world.Step(kStep);
}

INSTANTIATE_TEST_SUITE_P(
    Vehicle, BadParamsTest,
    ::testing::Values(
        BadParamsCase{"ZeroMass", [](VehicleParams& p) { p.mass = 0; }, "mass"},
        BadParamsCase{"NanRadius", [](VehicleParams& p) { p.wheelRadius = std::nanf(""); }, "wheelRadius"},
        BadParamsCase{"AxlesSwapped", [](VehicleParams& p) { std::swap(p.frontAxleZ, p.rearAxleZ); }, "frontAxleZ"},
        BadParamsCase{"RollInfluenceAboveOne", [](VehicleParams& p) { p.rollInfluence = 2; }, "rollInfluence"},
        BadParamsCase{"NegativeStiffness", [](VehicleParams& p) { p.suspensionStiffness = -5; }, "suspensionStiffness"},
        BadParamsCase{"FlatChassis", [](VehicleParams& p) { p.chassisHalfExtents.y = 0; }, "chassisHalfExtents"}),
    CaseName{});

using Driving = CarFixture;

TEST_F(Driving, FullThrottleAcceleratesStraightAlongZ) {
  VehicleDynamics& car = Spawn();
  Drive({1, 0, 0, false}, 5.0);
  EXPECT_GT(car.Speed(), 15.0f);
  EXPECT_GT(car.Position().z, 30.0f);
  EXPECT_LT(std::abs(car.Position().x), 0.5f);
  EXPECT_EQ(car.WheelContactCount(), 4);
  // Twenty seconds of full throttle in all, to bring the car up against its top speed.
  Drive({1, 0, 0, false}, 15.0);
  EXPECT_LE(car.Speed(), car.Params().topSpeed + 0.5f);
}

struct SteerCase {
  const char* name;
  float steer;
  float side;  // expected sign of x
};

class SteeringTest : public CarFixture, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringTest, TurnsTowardTheSteeredSide) {
  VehicleDynamics& car = Spawn();
  // Gets the car moving straight first, since a standing car would not turn however far its wheels
  // are steered.
  Drive({0.6f, 0, 0, false}, 1.5);
  Drive({0.4f, GetParam().steer, 0, false}, 2.0);
  const glm::vec3 heading = car.Rotation() * glm::vec3(0, 0, 1);
  // Multiplying by the side lets one check serve both cases: x = -3 for Left gives -3 * -1 = 3.
  EXPECT_GT(car.Position().x * GetParam().side, 1.0f);
  EXPECT_GT(heading.x * GetParam().side, 0.3f);
  EXPECT_GT(car.SteeringAngle() * GetParam().side, 0.0f);
  EXPECT_GT(UpY(car.Rotation()), 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, SteeringTest,
                         ::testing::Values(SteerCase{"Right", 1.0f, 1.0f}, SteerCase{"Left", -1.0f, -1.0f}),
                         CaseName{});

TEST_F(Driving, WithControlOffTheInputIsIgnoredAndTheCarCoasts) {
  VehicleDynamics& car = Spawn();
  Drive({1, 0, 0, false}, 3.0);
  const float before = car.Speed();
  ASSERT_GT(before, 10.0f);
  car.SetControlEnabled(false);
  const glm::vec3 heading = car.Rotation() * glm::vec3(0, 0, 1);
  // All four inputs are set at once, so one that slips through shows up in speed, steering angle
  // or heading.
  Drive({1, 1, 1, true}, 2.0);
  EXPECT_LT(car.Speed(), before);         // no engine
  EXPECT_GT(car.Speed(), before - 3.0f);  // no brakes either
  EXPECT_NEAR(car.SteeringAngle(), 0.0f, 1e-6f);
  // A dot product of 0.999 between unit vectors allows about 2.5 degrees of turn.
  EXPECT_GT(glm::dot(car.Rotation() * glm::vec3(0, 0, 1), heading), 0.999f);

  car.SetControlEnabled(true);
  Drive({-1, 0, 0, false}, 3.0);  // brakes to a stop, then reverses
  EXPECT_LT(car.Speed(), -2.0f);
}

TEST_F(Driving, WheelPosesSitUnderTheCornersOnTheGround) {
  VehicleDynamics& car = Spawn();
  Drive({}, 1.0);
  const VehicleParams& p = car.Params();
  for (int i = 0; i < VehicleDynamics::kWheelCount; ++i) {
    const Pose wheel = car.WheelPose(i);
    EXPECT_NEAR(wheel.position.y, p.wheelRadius, 0.01f) << "wheel " << i;
    // Even indices sit on the -x side, odd ones on +x, and 0 and 1 are the front axle: wheel 2 is
    // expected at (-trackHalfWidth, rearAxleZ).
    EXPECT_NEAR(wheel.position.x, (i % 2 == 0 ? -1.0f : 1.0f) * p.trackHalfWidth, 0.01f) << "wheel " << i;
    EXPECT_NEAR(wheel.position.z, i < 2 ? p.frontAxleZ : p.rearAxleZ, 0.01f) << "wheel " << i;
    EXPECT_GT(glm::dot(wheel.rotation * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)), 0.99f) << "wheel " << i;
  }
}

// Approach, a 15 degree ramp whose lip ends in the air, flat ground beyond.
void BuildJump(PhysicsWorld& world) {
  const float height = 2.5f;
  // The length follows from height and slope: 2.5 / tan(15°) is about 9.33 m, so the ramp climbs
  // from z = 0 to a lip at z = 9.33.
  const float length = height / std::tan(glm::radians(15.0f));
  BodyDesc ramp;
  ramp.shape =
      TriangleMeshShape{{{-4, 0, 0}, {4, 0, 0}, {-4, height, length}, {4, height, length}}, {0, 2, 1, 1, 2, 3}};
  ramp.friction = 0.9f;
  ramp.userId = 2;
  world.CreateBody(ramp);
}

class JumpTest : public CarFixture, public ::testing::WithParamInterface<float> {};

TEST_P(JumpTest, LandsUprightOnItsWheels) {
  BuildJump(world);
  VehicleDynamics& car = Spawn({0, 0, -160});
  const float target = GetParam();
  bool flew = false;
  double landedAt = -1;
  float lowestUp = 1;
  for (int i = 0; i < 30 * 50; ++i) {
    // Full throttle below the target speed and none above it, and only before the ramp: the car
    // coasts up the slope and through the air.
    const bool beforeRamp = car.Position().z < 0;
    car.SetInput({beforeRamp && car.Speed() < target ? 1.0f : 0.0f, 0, 0, false});
    world.Step(kStep);
    lowestUp = std::min(lowestUp, UpY(car.Rotation()));
    // z > 5 is already well up the ramp, so a wheel hop during the approach is not taken for the
    // jump.
    if (car.Position().z > 5 && car.WheelContactCount() == 0) flew = true;
    if (flew && landedAt < 0 && car.WheelContactCount() > 0) landedAt = double(i) * kStep;
    // Goes on for two seconds after the first touch, so that `lowestUp` and the final checks also
    // cover what the landing does to the car.
    if (landedAt >= 0 && double(i) * kStep > landedAt + 2.0) break;
  }
  ASSERT_TRUE(flew);
  ASSERT_GE(landedAt, 0.0);
  // 0.6 allows a tilt of about 53 degrees on the way, the 0.9 below only about 26 at the end.
  EXPECT_GT(lowestUp, 0.6f);
  EXPECT_GT(UpY(car.Rotation()), 0.9f);
  EXPECT_EQ(car.WheelContactCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, JumpTest, ::testing::Values(14.0f, 20.0f, 26.0f, 32.0f),
                         [](const auto& param) { return "At" + std::to_string(int(param.param)); });

// The car's own chassis, with the continuous collision it is built with, against the thinnest
// surfaces a course has: one mesh face. The chassis leads with its 0.7 m height, so at these
// speeds a sub-step moves it further than half its thickness.
struct TunnelCase {
  const char* name;
  glm::vec3 velocity;
  glm::quat rotation;  // of the car
};

class TunnelTest : public ::testing::TestWithParam<TunnelCase> {};

TEST_P(TunnelTest, FastCarNeverPassesThroughAMeshFace) {
  PhysicsSettings zeroG;
  // Without gravity the car keeps the velocity it is given until it hits the face.
  zeroG.gravity = glm::vec3(0.0f);
  PhysicsWorld world(zeroG);
  // `u` and `v` span the plane across the path. The helper axis crossed with `dir` is y, but x for
  // a near-vertical path: the cross product of parallel vectors is zero and cannot be normalized.
  const glm::vec3 dir = glm::normalize(GetParam().velocity);
  // A 40 m square face across the path at the origin, facing the car.
  const glm::vec3 u = glm::normalize(glm::cross(dir, std::abs(dir.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0)));
  const glm::vec3 v = glm::cross(dir, u);
  BodyDesc face;
  face.shape =
      TriangleMeshShape{{-20.0f * u - 20.0f * v, 20.0f * u - 20.0f * v, -20.0f * u + 20.0f * v, 20.0f * u + 20.0f * v},
                        {0, 1, 2, 1, 3, 2}};
  face.userId = 2;
  world.CreateBody(face);

  for (int phase = 0; phase < 8; ++phase) {
    // Each phase starts 0.23 m further back, from 15 to 16.61 m, so the impact falls at different
    // points within a step. The 0.4 m sideways keeps the car off the middle of the face, where the
    // edge shared by its two triangles runs.
    const glm::vec3 start = -dir * (15.0f + 0.23f * float(phase)) + u * 0.4f;
    auto car = VehicleDynamics::Create(world, {}, start, GetParam().rotation, kCarId);
    ASSERT_TRUE(car);
    world.SetLinearVelocity(car->Chassis(), GetParam().velocity);
    float furthest = -1e9f;
    for (int i = 0; i < 40; ++i) {
      world.Step(kStep);
      // Distance along the path, with the face at 0. The largest value is kept because a car that
      // went through and came back would look fine at the end.
      furthest = std::max(furthest, glm::dot(car->Position(), dir));
    }
    EXPECT_LT(furthest, 0.0f) << "phase " << phase << ": the chassis centre went past the face";
  }
}

// Rolled about z, the car turns its height axis into the x direction, so it meets the wall with
// its thinnest side first.
const glm::quat kOnItsSide = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

INSTANTIATE_TEST_SUITE_P(Vehicle, TunnelTest,
                         ::testing::Values(TunnelCase{"FallingAt60OntoADeck", {0, -60, 0}, {1, 0, 0, 0}},
                                           TunnelCase{"FallingAt120OntoADeck", {0, -120, 0}, {1, 0, 0, 0}},
                                           TunnelCase{"OnItsSideAt120IntoAWall", {120, 0, 0}, kOnItsSide}),
                         CaseName{});

TEST(VehicleDeterminism, SameDriveTwiceIsBitIdentical) {
  auto run = [] {
    PhysicsWorld world;
    world.CreateBody(FlatGround());
    BuildJump(world);
    auto car = VehicleDynamics::Create(world, {}, {0, 1, -60}, {1, 0, 0, 0}, kCarId);
    std::vector<Pose> poses;
    for (int i = 0; i < 600; ++i) {
      // A steering sine of amplitude 0.3, with the last flag set for single steps (0, 97, 194 and
      // so on), so the compared drive is not a steady one.
      car->SetInput({1.0f, std::sin(float(i) * 0.05f) * 0.3f, 0, i % 97 == 0});
      world.Step(kStep);
      poses.push_back(world.GetPose(car->Chassis()));
    }
    return poses;
  };
  const auto a = run();
  const auto b = run();
  // Must stop the test on a mismatch, because the comparison below reads a.size() poses from both
  // vectors.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Pose)), 0);
}

}  // namespace
}  // namespace sky::test
