// The chase camera: shots, halted time, and staying out of ramps.
#include <cmath>
#include <utility>
#include <vector>

#include "VehicleSceneUtil.h"

namespace sky::test {
namespace {

TEST_F(VehicleScene, WritingCinematicAgainStartsTheNextShot) {
  Start();
  const FieldInfo* mode = Registry::Get().Find("ChaseCamera")->Field("mode");
  ASSERT_TRUE(mode->set(cam, Value::Int(4)));
  const int first = cam->shot();
  Steps(20);
  const Vec3 firstSpot = cam->Desired().position;
  ASSERT_TRUE(mode->set(cam, Value::Int(4)));
  EXPECT_EQ(cam->shot(), first + 1);
  EXPECT_GT(glm::length(cam->Desired().position - firstSpot), 1.0f) << "same shot again";
  ASSERT_TRUE(mode->set(cam, Value::Int(0)));
  ASSERT_TRUE(mode->set(cam, Value::Int(4)));
  EXPECT_EQ(cam->mode(), 4);
}

TEST_F(VehicleScene, ACodePlacementHoldsWhileTimeIsHalted) {
  Start();
  Steps(30);
  engine->timeScale = 0;
  const Vec3 high = CarPos() + Vec3(0, 100, -65);
  cam->transform()->SetPosition(high);
  Steps(30);
  EXPECT_EQ(cam->transform()->position(), high);
  engine->timeScale = 1;
  Steps(60);
  EXPECT_LT(cam->transform()->position().y, high.y - 20) << "did not ease back once time ran";
}

struct ModeCase {
  int mode;
  float minHeight;
};

class CameraModes : public VehicleScene, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CameraModes, EaseTowardTheirTargetAroundTheCar) {
  Start();
  cam->SetMode(GetParam().mode);
  Seconds(4);
  const Vec3 d = cam->transform()->position() - CarPos();
  EXPECT_GT(d.y, GetParam().minHeight);
  EXPECT_LT(glm::length(d), 60.0f);
  // Looks at the car.
  EXPECT_GT(glm::dot(cam->transform()->forward(), glm::normalize(-d)), 0.95f);
}

INSTANTIATE_TEST_SUITE_P(All, CameraModes, ::testing::Values(ModeCase{0, 1.5f}, ModeCase{4, 0.5f}, ModeCase{5, 30.0f}));

// Behind the car the camera keeps its distance whatever the speed, so the car keeps its size on
// screen: 9 m back and 3.5 m up is 9.66 m away.
TEST_F(VehicleScene, TheFollowCameraKeepsItsDistanceAtAnySpeed) {
  Start();
  car->SetScriptedInput({1, 0, 0, false});
  std::vector<std::pair<float, float>> seen;  // speed, distance
  for (float speed : {8.0f, 20.0f, 30.0f}) {
    while (car->Speed() < speed) Steps(1);
    seen.emplace_back(car->Speed(), glm::length(cam->transform()->position() - CarPos()));
  }
  for (auto [speed, dist] : seen) EXPECT_NEAR(dist, 9.66f, 0.6f) << "at " << speed << " m/s";
}

TEST_F(VehicleScene, TheFollowCameraRisesWhileTheCarFlies) {
  Start();
  Seconds(2);
  const float grounded = cam->transform()->position().y - CarPos().y;
  EXPECT_NEAR(grounded, 3.5f, 0.3f);
  car->Teleport(CarPos() + Vec3(0, 40, 0), car->transform()->rotation());
  Seconds(1.2);  // falling, about 7 m still to go
  ASSERT_EQ(car->dynamics()->WheelContactCount(), 0);
  EXPECT_GT(cam->transform()->position().y - CarPos().y, 3.5f + 3.0f) << "no higher for the landing";
  Seconds(3);  // down again: back to its height
  EXPECT_NEAR(cam->transform()->position().y - CarPos().y, 3.5f, 0.5f);
}

// Over a kicker's run-up (a CameraCue the car stands in) the follow camera climbs by the cue's
// rise and aims past the car by its look-ahead; out of the cue it settles back.
TEST_F(VehicleScene, ACameraCueLiftsTheFollowCameraAndAimsItAhead) {
  extra = [](Scene& s) {
    auto* cue = Add(s, "Cue", {0, 2, 0})->AddComponent<CameraCue>();
    cue->size = {12, 10, 30};
    cue->rise = 4;
    cue->lookAhead = 6;
  };
  Start();
  Seconds(2);
  EXPECT_NEAR(cam->transform()->position().y - CarPos().y, 3.5f + 4.0f, 0.3f);
  // Aiming at 1 m over a point 6 m ahead: 15 m on and 6.5 m down from the camera.
  const Vec3 fwd = cam->transform()->forward();
  EXPECT_NEAR(std::atan2(-fwd.y, std::hypot(fwd.x, fwd.z)), std::atan2(6.5f, 15.0f), 0.03f);
  car->Teleport(CarPos() + Vec3(0, 0, 60), car->transform()->rotation());
  Seconds(2);
  EXPECT_NEAR(cam->transform()->position().y - CarPos().y, 3.5f, 0.3f) << "still lifted out of the cue";
}

TEST_F(VehicleScene, TheCameraNeverEndsInsideARamp) {
  // A tall ramp right behind the car, where the follow camera wants to be.
  extra = [](Scene& s) {
    auto* ramp = Add(s, "Ramp", {0, 0, -6})->AddComponent<MeshCollider>();
    ramp->shape = "ramp";
    ramp->size = {20, 8, 6};
  };
  Start();
  Seconds(3);
  const Vec3 from = CarPos() + Vec3(0, 1.5f, 0);
  const Vec3 at = cam->transform()->position();
  EXPECT_FALSE(physics.Raycast(from, at)) << "a surface lies between the car and the camera";
  EXPECT_GT(at.z, -3.0f - 0.01f) << "camera behind the ramp's face";
}

}  // namespace
}  // namespace sky::test
