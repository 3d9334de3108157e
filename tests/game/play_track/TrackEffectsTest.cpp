// Slow motion, the billboard and the two spinners.
#include "TrackScene.h"
#include "game/play/BillboardEffect.h"
#include "game/play/MotorbikeRotation.h"
#include "game/play/Rotate.h"
#include "game/play/SlowMotion.h"

namespace track {
namespace {

class Effects : public TrackScene {
 protected:
  // A collider with that tag, to hand to a trigger as the one entering it.
  sky::BoxCollider* Tagged(const std::string& tag) {
    sky::GameObject* go = engine->CreateObject("Visitor");
    go->tag = tag;
    go->transform()->SetPosition({1000, 1000, 1000});  // out of everyone's way
    return go->AddComponent<sky::BoxCollider>();
  }
};

TEST_F(Effects, LastPlatformOnlyLogsItsTag) {
  Start();
  Frames(1);
  slowmo->GetComponent<SlowMotion>()->OnTriggerEnter(*Tagged("Last Platform"));
  EXPECT_EQ(log.back(), "Last Platform");
  EXPECT_EQ(engine->timeScale, 1.f);
  EXPECT_EQ(engine->RoutineCount(), 0u);
}

struct ZoneCase {
  const char* tag;
  float timeScale;
  size_t routines;
};

class SlowZone : public Effects, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(SlowZone, ABodyEnteringSlowsTheGameUnlessItIsTheLastPlatform) {
  const ZoneCase& c = GetParam();
  extra = [&](sky::Scene& s) {
    sky::GameObject* body = Add(s, "Visitor", slowmo->transform()->position() + sky::Vec3(0, 0, 1));
    body->tag = c.tag;
    body->AddComponent<sky::Rigidbody>()->SetMass(10);
    body->AddComponent<sky::BoxCollider>();
  };
  Start();
  recorder->SetEnabled(false);  // it would reset the scale
  Frames(3);                    // the engine reports the entry at a physics step
  EXPECT_EQ(Count(c.tag), 1);
  EXPECT_EQ(engine->timeScale, c.timeScale);
  EXPECT_EQ(engine->RoutineCount(), c.routines);
}

INSTANTIATE_TEST_SUITE_P(Tags, SlowZone,
                         ::testing::Values(ZoneCase{"Last Platform", 1.f, 0}, ZoneCase{"Crate", 0.2f, 1}),
                         [](const auto& p) {
                           return p.param.routines ? std::string("Other") : std::string("LastPlatform");
                         });

TEST_F(Effects, SlowMotionLastsItsRealTimeAndEndsAPauseToo) {
  Start();
  recorder->SetEnabled(false);  // it would reset the scale
  Frames(1);
  auto* slow = slowmo->GetComponent<SlowMotion>();
  slow->OnTriggerEnter(*Tagged("Player"));
  EXPECT_EQ(log.back(), "Player");
  EXPECT_EQ(engine->timeScale, 0.2f);
  Frames(50);
  engine->timeScale = 0;  // a pop-up halts the game meanwhile
  Frames(49);
  EXPECT_EQ(engine->timeScale, 0.f);
  Frames(1);  // 2 s of real time
  EXPECT_EQ(engine->timeScale, 1.f);
}

TEST_F(Effects, TheRecorderEndsSlowMotionAtItsNextStep) {
  Start();
  Drive(1);
  Frames(1);
  DriveInto(slowmo);
  Frames(2);
  ASSERT_EQ(log.back(), "Player") << "the car's entry was not reported";
  EXPECT_EQ(engine->timeScale, 0.2f);
  Frames(5);  // one step at 0.2 comes within five frames
  EXPECT_EQ(engine->timeScale, 1.f);
}

TEST_F(Effects, RotateKeepsItsTiltAndSpinsAboutTheWorldVertical) {
  Rotate* spin = nullptr;
  extra = [&](sky::Scene& s) {
    sky::GameObject* go = Add(s, "Spinner", {5, 3, 5});
    go->transform()->SetEulerAngles({20, 40, 10});
    spin = go->AddComponent<Rotate>();
  };
  Start();
  Frames(1);
  const sky::Vec3 tilt = spin->angle;
  EXPECT_NEAR(tilt.x, 20, 1e-3);
  EXPECT_NEAR(tilt.z, 10, 1e-3);
  spin->transform()->SetEulerAngles({0, 0, 0});  // anything else is overwritten
  Frames(50);                                    // 1 s
  const sky::Vec3 e = spin->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-2);
  EXPECT_NEAR(e.z, 10, 1e-2);
  EXPECT_NEAR(e.y, 42 + 100 * 1.0, 0.05);  // the first frame's Update turned it 2 degrees
  engine->timeScale = 0;
  recorder->SetEnabled(false);
  Frames(20);
  EXPECT_NEAR(spin->transform()->eulerAngles().y, 142, 0.05) << "spun while the game was halted";
}

TEST_F(Effects, MotorbikeRotationSpinsAboutItsOwnUpAxis) {
  MotorbikeRotation* spin = nullptr;
  extra = [&](sky::Scene& s) {
    sky::GameObject* go = Add(s, "Bike", {0, 3, 5});
    go->transform()->SetEulerAngles({0, 0, 90});  // on its side: its up axis is world -x
    spin = go->AddComponent<MotorbikeRotation>();
    spin->mSpeed = 90;
  };
  Start();
  Frames(50);
  const sky::Quat want = sky::QuatFromEuler({0, 0, 90}) * glm::angleAxis(glm::radians(90.f), sky::Vec3(0, 1, 0));
  EXPECT_NEAR(std::abs(glm::dot(spin->transform()->rotation(), want)), 1.0, 1e-4);
}

TEST_F(Effects, TheBillboardFacesTheCameraAndStaysUpright) {
  BillboardEffect* sign = nullptr;
  extra = [&](sky::Scene& s) { sign = Add(s, "Sign", {20, 10, 50})->AddComponent<BillboardEffect>(); };
  Start();
  Frames(1);
  chase->SetEnabled(false);
  cam->transform()->SetPosition({20 + 30, 80, 50});  // high up, along +x from the sign
  Frames(1);
  const sky::Vec3 e = sign->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
  EXPECT_NEAR(e.y, 90, 1e-2);
  const sky::Vec3 f = sign->transform()->forward();
  EXPECT_NEAR(f.y, 0, 1e-5);
}

}  // namespace
}  // namespace track
