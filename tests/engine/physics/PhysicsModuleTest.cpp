// The physics components through small engine scenes: trigger entries, activation, kinematic
// switches, teleports by transform, merged course meshes and bad collider data.
#include <cmath>
#include <limits>

#include "PhysicsSceneUtil.h"

namespace sky::test {
namespace {

// A box dropped through a trigger volume with nothing below: it enters once per pass.
class TriggerScene : public PhysicsScene {
 protected:
  void SetUp() override {
    PhysicsScene::SetUp();
    Start([this](Scene& s) {
      gate = Add(s, "Gate", {0, 0, 0});
      Box(gate, {4, 1, 4}, true);
      Probe(gate, "gateA");
      Probe(gate, "gateB");
      ball = Add(s, "Ball", {0, 3, 0});
      Box(ball, {0.5f, 0.5f, 0.5f});
      Body(ball);
      Probe(ball, "ball");
    });
  }
  GameObject* gate = nullptr;
  GameObject* ball = nullptr;
};

TEST_F(TriggerScene, EntryReachesTheTriggerFirstThenTheOtherObjectOncePerPass) {
  Steps(60);  // falls through the gate and well below it
  ASSERT_LT(ball->transform()->position().y, -3.0f);
  EXPECT_EQ(entries, (std::vector<std::string>{"gateA<Ball", "gateB<Ball", "ball<Gate"}));

  // Placed above again by code: a new pass, a new entry.
  ball->transform()->localPosition = {0, 3, 0};
  Steps(60);
  EXPECT_EQ(entries.size(), 6u);
}

TEST_F(TriggerScene, InactiveTriggerHearsNothingAndLeavesTheWorld) {
  gate->SetActive(false);
  Steps(60);
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(physics.world().IsInWorld(gate->GetComponent<Collider>()->body()));
}

// A course root with a deck child; colliders only count while active in the hierarchy.
TEST_F(PhysicsScene, OnlyCollidersActiveInHierarchyAreInTheWorld) {
  GameObject* course = nullptr;
  GameObject* deck = nullptr;
  Start([&](Scene& s) {
    course = Add(s, "Course", {0, 0, 0});
    course->SetActive(false);
    deck = Add(s, "Deck", {0, 10, 0}, course);
    Box(deck, {10, 1, 10});
  });
  Steps(1);
  EXPECT_FALSE(RayHits({0, 20, 0}, {0, 0, 0})) << "inactive course is in the world";

  course->SetActive(true);
  Steps(1);
  auto hit = physics.Raycast({0, 20, 0}, {0, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 10.5f, 1e-3f);

  deck->SetActive(false);
  Steps(1);
  EXPECT_FALSE(RayHits({0, 20, 0}, {0, 0, 0})) << "deactivated child stays in the world";
}

TEST_F(PhysicsScene, StaticPiecesOfOneCourseBecomeOneMesh) {
  Start([&](Scene& s) {
    GameObject* course = Add(s, "Course", {0, 0, 0});
    Box(Add(s, "DeckA", {0, 0, 0}, course), {10, 1, 10});
    Box(Add(s, "DeckB", {0, 0, 10}, course), {10, 1, 10});
    auto* ramp = Add(s, "Ramp", {0, 0.5f, 20}, course)->AddComponent<MeshCollider>();
    ramp->shape = "ramp";
    ramp->size = {10, 3, 10};
  });
  Steps(1);
  EXPECT_EQ(physics.MergedMeshCount(), 1u);
  // The ramp's slope: halfway up its length, half its height above its base.
  auto hit = physics.Raycast({0, 10, 20}, {0, -10, 20});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.5f + 1.5f, 1e-3f);
}

TEST_F(PhysicsScene, SwitchingToKinematicAndBackLeavesTheBodyAtRest) {
  GameObject* box = nullptr;
  Start([&](Scene& s) {
    box = Add(s, "Box", {0, 50, 0});
    Box(box, {1, 1, 1});
    Body(box)->SetVelocity({5, 0, 0});
  });
  Steps(20);
  auto* rb = box->GetComponent<Rigidbody>();
  ASSERT_LT(rb->velocity().y, -3.0f);
  rb->SetIsKinematic(true);
  rb->SetIsKinematic(false);
  EXPECT_EQ(rb->velocity(), Vec3(0));
  Steps(1);
  // One step of gravity from rest, no more.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 0.02f);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsScene, KinematicBodyFollowsItsTransform) {
  GameObject* lift = nullptr;
  Start([&](Scene& s) {
    lift = Add(s, "Lift", {0, 0, 0});
    Box(lift, {2, 1, 2});
    Body(lift)->SetIsKinematic(true);
  });
  for (int i = 1; i <= 10; ++i) {
    lift->transform()->localPosition = {0, 0.1f * float(i), 0};
    Steps(1);
  }
  Pose p = physics.world().GetPose(lift->GetComponent<Rigidbody>()->body());
  EXPECT_NEAR(p.position.y, 1.0f, 1e-5f);
  EXPECT_NEAR(lift->transform()->position().y, 1.0f, 1e-6f) << "kinematic pose written back";
}

TEST_F(PhysicsScene, CodeMadeTransformChangeTeleportsADynamicBody) {
  GameObject* box = nullptr;
  Start([&](Scene& s) {
    box = Add(s, "Box", {0, 50, 0});
    Box(box, {1, 1, 1});
    Body(box);
  });
  Steps(30);
  auto* rb = box->GetComponent<Rigidbody>();
  ASSERT_LT(rb->velocity().y, -5.0f);
  box->transform()->localPosition = {100, 80, 0};
  Steps(1);
  EXPECT_NEAR(box->transform()->position().x, 100.0f, 1e-4f);
  EXPECT_NEAR(box->transform()->position().y, 80.0f, 0.01f);
  EXPECT_GT(rb->velocity().y, -0.3f) << "teleport kept the old fall speed";

  rb->Teleport({0, 40, 0}, QuatFromEuler({0, 90, 0}));
  EXPECT_EQ(rb->velocity(), Vec3(0));
  Steps(1);
  EXPECT_NEAR(box->transform()->position().y, 40.0f, 0.01f);
  EXPECT_NEAR(box->transform()->eulerAngles().y, 90.0f, 0.01f);
}

// A body at rest is not written back while nothing moves it, but one under a parent that code
// moves still is: its place in the world stays, so its local place must change.
TEST_F(PhysicsScene, ARestingBodyStaysWhereItLiesWhenItsParentMoves) {
  GameObject* holder = nullptr;
  GameObject* box = nullptr;
  Start([&](Scene& s) {
    Box(Add(s, "Floor", {0, -0.5f, 0}), {20, 1, 20});
    holder = Add(s, "Holder", {0, 0, 0});
    box = Add(s, "Box", {0, 0.5f, 0}, holder);
    Box(box, {1, 1, 1});
    Body(box);
  });
  Steps(250);  // settled and asleep
  const Vec3 rest = box->transform()->position();
  ASSERT_NEAR(rest.y, 0.5f, 0.05f);
  holder->transform()->localPosition = {5, 0, 0};
  Steps(2);
  EXPECT_NEAR(box->transform()->position().x, rest.x, 1e-4f);
  EXPECT_NEAR(box->transform()->localPosition.get().x, rest.x - 5.0f, 1e-4f);
}

TEST_F(PhysicsScene, AFastBodyDoesNotPassThroughAThinDeck) {
  GameObject* bullet = nullptr;
  Start([&](Scene& s) {
    Box(Add(s, "Deck", {0, 0, 0}), {20, 0.2f, 20});
    bullet = Add(s, "Bullet", {0, 5, 0});
    Box(bullet, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(bullet);
    rb->ccd = true;
    rb->SetVelocity({0, -300, 0});
  });
  Steps(10);
  EXPECT_GT(bullet->transform()->position().y, 0.0f);
}

TEST_F(PhysicsScene, BadColliderDataIsReportedAndSkipped) {
  Start([&](Scene& s) {
    auto* m = Add(s, "Broken", {0, 0, 0})->AddComponent<MeshCollider>();
    m->shape = "custom";
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    m->indices = {0, 1, 7};
  });
  Steps(1);
  ASSERT_EQ(engineLog.size(), 1u);
  EXPECT_NE(engineLog[0].find("Broken"), std::string::npos);
  EXPECT_NE(engineLog[0].find("MeshCollider.indices"), std::string::npos);
}

// A trigger the physics world refuses (flattened to nothing by its object's scale) is named in
// the log and left out; the rest of the scene goes on.
TEST_F(PhysicsScene, ATriggerTheWorldRefusesIsNamedAndSkipped) {
  Start([&](Scene& s) {
    GameObject* flat = Add(s, "FlatGate", {0, 0, 0});
    flat->transform()->localScale = Vec3(1, 0, 1);
    Box(flat, {2, 2, 2}, true);
    Box(Add(s, "Deck", {0, -5, 0}), {20, 0.2f, 20});
  });
  Steps(1);
  ASSERT_EQ(engineLog.size(), 1u);
  EXPECT_NE(engineLog[0].find("physics: FlatGate: "), std::string::npos) << engineLog[0];
  EXPECT_NE(engineLog[0].find("box"), std::string::npos) << engineLog[0];
}

// A trigger that code moves, shown or hidden at the time, is felt where it was put.
TEST_F(TriggerScene, TriggerMovedByCodeIsFeltWhereItWasPut) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "moved while hidden" : "moved while shown");
    const float x = hidden ? 40.f : 20.f;
    entries.clear();
    Steps(1);
    if (hidden) gate->SetActive(false);
    gate->transform()->localPosition = {x, 0, 0};
    Steps(1);
    gate->SetActive(true);
    ball->transform()->localPosition = {0, 3, 0};  // where the gate was
    Steps(60);
    EXPECT_TRUE(entries.empty());
    ball->transform()->localPosition = {x, 3, 0};
    Steps(60);
    EXPECT_EQ(entries, (std::vector<std::string>{"gateA<Ball", "gateB<Ball", "ball<Gate"}));
  }
}

TEST_F(TriggerScene, TriggerSwitchedOffAfterCreationLeavesTheWorld) {
  Steps(1);
  Collider* trigger = gate->GetComponent<Collider>();
  ASSERT_TRUE(physics.world().IsInWorld(trigger->body()));
  trigger->SetEnabled(false);
  Steps(60);
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(physics.world().IsInWorld(trigger->body()));
  trigger->SetEnabled(true);
  ball->transform()->localPosition = {0, 3, 0};
  Steps(60);
  EXPECT_EQ(entries, (std::vector<std::string>{"gateA<Ball", "gateB<Ball", "ball<Gate"}));
}

// A course's meshes can be built from its template while a loading screen shows: the copy that
// is switched on then finds them ready, and stands where its pieces are.
TEST_F(PhysicsScene, MeshesPreparedFromATemplateAreTheOnesItsCopyMakes) {
  Start([](Scene&) {});
  // Whole in one call, or the trees on one loading frame and their edges on the next.
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "whole");
    auto proto = std::make_unique<GameObject>("Course");
    proto->SetActive(false);  // templates wait switched off, as a level's course does
    GameObject* deck = proto->AddChild(std::make_unique<GameObject>("Deck"));
    deck->transform()->localPosition = Vec3(split ? 40.0f : 0.0f, 0, 5);
    Box(deck, {10, 1, 10});
    GameObject* hidden = proto->AddChild(std::make_unique<GameObject>("Hidden"));
    hidden->SetActive(false);
    Box(hidden, {2, 2, 2});
    Box(proto->AddChild(std::make_unique<GameObject>("Gate")), {4, 4, 1}, true);
    GameObject* tpl = engine->AddTemplate(std::move(proto));
    const std::size_t before = physics.world().MeshesBuilt();
    if (split) physics.PrepareMeshesOf(*tpl, false);
    physics.PrepareMeshesOf(*tpl);
    ASSERT_EQ(physics.world().MeshesBuilt(), before + 1);

    GameObject* course = engine->Instantiate(tpl, Vec3(0), Quat(1, 0, 0, 0));
    course->SetActive(true);
    Steps(1);
    EXPECT_EQ(physics.world().MeshesBuilt(), before + 1) << "the copy built its mesh again";
    const float x = split ? 40.0f : 0.0f;
    EXPECT_TRUE(RayHits({x, 10, 5}, {x, -10, 5}));
    EXPECT_FALSE(RayHits({x, 10, -8}, {x, -10, -8}));
  }
}

// Still pieces of a course share one mesh; one that code moves, hides or switches off must be
// felt where it is now, and flipping it again must not rebuild the rest of the course.
class CoursePiece : public PhysicsScene {
 protected:
  void SetUp() override {
    PhysicsScene::SetUp();
    Start([&](Scene& s) {
      GameObject* course = Add(s, "Course", {0, 0, 0});
      deckA = Add(s, "DeckA", {0, 0, 0}, course);
      Box(deckA, {10, 1, 10});
      deckB = Add(s, "DeckB", {0, 0, 10}, course);
      Box(deckB, {10, 1, 10});
    });
    Steps(1);
  }
  bool SolidAt(float x, float z) { return RayHits({x, 10, z}, {x, -10, z}); }
  GameObject* deckA = nullptr;
  GameObject* deckB = nullptr;
};

TEST_F(CoursePiece, MovedByCodeCollidesAtItsNewPlace) {
  ASSERT_TRUE(SolidAt(0, 10));
  deckB->transform()->localPosition = {40, 0, 10};
  Steps(1);
  EXPECT_FALSE(SolidAt(0, 10));
  EXPECT_TRUE(SolidAt(40, 10));
  EXPECT_TRUE(SolidAt(0, 0));
  deckB->transform()->localPosition = {80, 0, 10};
  Steps(1);
  EXPECT_TRUE(SolidAt(80, 10));
  EXPECT_FALSE(SolidAt(40, 10));
}

// Code may write a piece every frame while no step runs (a pause): the step after still finds it.
TEST_F(CoursePiece, WrittenOverAndOverBetweenStepsCollidesAtTheLastPlace) {
  deckB->transform()->localPosition = {60, 0, 10};
  for (int i = 0; i < 500; ++i) deckA->transform()->localPosition = {0, 0, 0};
  Steps(1);
  EXPECT_FALSE(SolidAt(0, 10));
  EXPECT_TRUE(SolidAt(60, 10));
  EXPECT_TRUE(SolidAt(0, 0));
}

TEST_F(CoursePiece, HiddenOrSwitchedOffIsGoneAndFlippingAgainRebuildsNothing) {
  for (bool viaComponent : {false, true}) {
    SCOPED_TRACE(viaComponent ? "collider switched off" : "object hidden");
    Collider* b = deckB->GetComponent<Collider>();
    auto set = [&](bool on) {
      if (viaComponent)
        b->SetEnabled(on);
      else
        deckB->SetActive(on);
      Steps(1);
    };
    set(false);
    EXPECT_FALSE(SolidAt(0, 10));
    EXPECT_TRUE(SolidAt(0, 0));
    const BodyId courseMesh = deckA->GetComponent<Collider>()->body();
    set(true);
    EXPECT_TRUE(SolidAt(0, 10));
    set(false);
    EXPECT_FALSE(SolidAt(0, 10));
    set(true);
    EXPECT_TRUE(SolidAt(0, 10));
    EXPECT_TRUE(deckA->GetComponent<Collider>()->body() == courseMesh);
  }
}

TEST(RigidbodyFields, MassMustBePositiveAndFinite) {
  RegisterPhysicsTestTypes();
  Rigidbody rb;
  const FieldInfo* mass = Registry::Get().Find("Rigidbody")->Field("mass");
  ASSERT_TRUE(mass);
  for (double bad : {0.0, -5.0, double(NAN), double(INFINITY)})
    EXPECT_THROW(mass->set(&rb, Value::Float(bad)), FieldError) << bad;
  EXPECT_TRUE(mass->set(&rb, Value::Float(1200)));
  EXPECT_EQ(rb.mass(), 1200.0f);
}

// A body whose state has gone to infinity or NaN (a force far past anything a course holds) is
// put back at rest where it last was and named, never handed on to its transform.
TEST_F(PhysicsScene, ABodyWhoseStateIsNotFiniteIsNamedAndPutBack) {
  struct Wild {
    const char* name;
    Vec3 force;  // pushed every step
  };
  const Wild rows[] = {
      {"RunAwayCar", {3e38f, 0, 0}}, {"FallingForeverCar", {0, -3e38f, 0}}, {"DiagonalCar", {3e38f, 3e38f, 3e38f}}};
  std::vector<GameObject*> cars;
  Start([&](Scene& s) {
    for (size_t i = 0; i < std::size(rows); ++i) {
      GameObject* car = Add(s, rows[i].name, {float(i) * 10, 5, 0});
      Box(car, {1, 1, 1});
      Body(car)->SetMass(1e-30f);  // a feather: the push overflows its speed
      cars.push_back(car);
    }
  });
  Steps(2);
  for (int step = 0; step < 4; ++step) {
    for (size_t i = 0; i < std::size(rows); ++i) cars[i]->GetComponent<Rigidbody>()->AddForce(rows[i].force);
    Steps(1);
  }
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const Vec3 p = cars[i]->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << " " << p.y << " " << p.z;
    const Vec3 v = cars[i]->GetComponent<Rigidbody>()->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << v.x << " " << v.y << " " << v.z;
    size_t named = 0;
    for (const std::string& l : engineLog)
      named += l.find(std::string("physics: ") + rows[i].name + ": its body's position or speed is not finite") !=
               std::string::npos;
    EXPECT_GE(named, 1u);
  }
}

}  // namespace
}  // namespace sky::test
