// The chase camera: shots, halted time, and staying out of ramps.
#include <cmath>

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
