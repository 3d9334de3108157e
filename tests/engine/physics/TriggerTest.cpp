// Trigger entries: once per entry, only with a non-static body, in creation order.
#include <string>

#include "PhysicsTestUtil.h"

namespace sky::test {
namespace {

using Pairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

Pairs EntriesOf(const PhysicsWorld& world) {
  Pairs out;
  for (const TriggerEntry& e : world.TriggerEntries()) out.emplace_back(e.triggerUserId, e.otherUserId);
  return out;
}

PhysicsSettings NoGravity() {
  PhysicsSettings s;
  s.gravity = glm::vec3(0.0f);
  return s;
}

// glm takes w first, so this is no rotation.
const glm::quat kIdentity{1, 0, 0, 0};

TEST(Triggers, EntryIsReportedOncePerEntryAndAgainAfterLeaving) {
  PhysicsWorld world(NoGravity());
  world.CreateBody(TriggerBox({0, 0, 0}, {1, 1, 1}, 100));
  const BodyId crate = world.CreateBody(Crate({10, 0, 0}, 7));

  // Where the crate is placed before each step, and whether that step reports an entry.
  const std::vector<std::pair<float, bool>> script = {
      {10, false}, {0, true}, {0.2f, false}, {0.4f, false}, {10, false}, {10, false}, {0.3f, true}, {0, false},
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    world.Teleport(crate, {script[i].first, 0, 0}, kIdentity);
    world.Step(kStep);
    EXPECT_EQ(EntriesOf(world), (script[i].second ? Pairs{{100, 7}} : Pairs{})) << "step " << i;
  }
}

TEST(Triggers, FastBodyCrossingAThinTriggerWithinOneStepIsSeenOnce) {
  PhysicsWorld world(NoGravity());
  world.CreateBody(TriggerBox({0, 0, 0}, {3, 3, 0.1f}, 100));
  const BodyId crate = world.CreateBody(Crate({0, 0, -5}, 7));
  world.SetLinearVelocity(crate, {0, 0, 100});  // 2 m per step, past the 1.2 m overlap window
  int entries = 0;
  for (int i = 0; i < 10; ++i) {
    world.Step(kStep);
    entries += int(world.TriggerEntries().size());
  }
  EXPECT_GT(world.GetPose(crate).position.z, 5.0f);
  EXPECT_EQ(entries, 1);
}

enum class Kind { Static, Dynamic, Kinematic, StaticTrigger, KinematicTrigger };

BodyDesc Make(Kind kind, glm::vec3 position, std::uint64_t userId) {
  BodyDesc d = Crate(position, userId);
  d.mass = (kind == Kind::Dynamic || kind == Kind::Kinematic || kind == Kind::KinematicTrigger) ? 5.0f : 0.0f;
  d.kinematic = kind == Kind::Kinematic || kind == Kind::KinematicTrigger;
  d.trigger = kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger;
  return d;
}

struct PairCase {
  const char* name;
  Kind trigger;
  Kind other;
  Pairs expected;
};

class TriggerPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(TriggerPairTest, ReportsOnlyPairsWithANonStaticBody) {
  PhysicsWorld world(NoGravity());
  world.CreateBody(Make(GetParam().trigger, {0, 0, 0}, 1));
  world.CreateBody(Make(GetParam().other, {0.3f, 0, 0}, 2));
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), GetParam().expected);
  for (int i = 0; i < 5; ++i) {
    world.Step(kStep);
    EXPECT_TRUE(world.TriggerEntries().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairTest,
    ::testing::Values(PairCase{"StaticWithStatic", Kind::StaticTrigger, Kind::Static, {}},
                      PairCase{"StaticWithDynamic", Kind::StaticTrigger, Kind::Dynamic, {{1, 2}}},
                      PairCase{"StaticWithKinematic", Kind::StaticTrigger, Kind::Kinematic, {{1, 2}}},
                      PairCase{"KinematicWithStatic", Kind::KinematicTrigger, Kind::Static, {{1, 2}}},
                      PairCase{"TwoStaticTriggers", Kind::StaticTrigger, Kind::StaticTrigger, {}},
                      PairCase{
                          "StaticAndKinematicTrigger", Kind::StaticTrigger, Kind::KinematicTrigger, {{1, 2}, {2, 1}}}),
    CaseName{});

TEST(Triggers, EntriesComeInCreationOrderNotIdOrSlotOrder) {
  PhysicsWorld world(NoGravity());
  // The later trigger reuses a freed lower slot, so slot order and creation order differ.
  const BodyId placeholder = world.CreateBody(Crate({50, 0, 0}, 999));
  world.CreateBody(TriggerBox({0, 0, 0}, {2, 2, 2}, 90));
  const BodyId a = world.CreateBody(Crate({40, 0, 0}, 8));
  world.DestroyBody(placeholder);
  const BodyId later = world.CreateBody(TriggerBox({0, 0, 0}, {2, 2, 2}, 10));
  ASSERT_EQ(later.index, placeholder.index);
  const BodyId b = world.CreateBody(Crate({40, 5, 0}, 3));
  const BodyId c = world.CreateBody(Crate({40, 9, 0}, 50));

  world.Step(kStep);
  ASSERT_TRUE(world.TriggerEntries().empty());
  world.Teleport(c, {0.5f, 0, 0}, kIdentity);
  world.Teleport(a, {-0.5f, 0, 0}, kIdentity);
  world.Teleport(b, {0, 0.5f, 0}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{90, 8}, {90, 3}, {90, 50}, {10, 8}, {10, 3}, {10, 50}}));
}

TEST(Triggers, BodiesOutOfTheWorldGiveNoEntriesAndComingBackInsideIsAnEntry) {
  PhysicsWorld world(NoGravity());
  const BodyId trigger = world.CreateBody(TriggerBox({0, 0, 0}, {2, 2, 2}, 100));
  const BodyId crate = world.CreateBody(Crate({0, 0, 0}, 7));
  world.SetInWorld(crate, false);
  world.Step(kStep);
  EXPECT_TRUE(world.TriggerEntries().empty());

  world.SetInWorld(crate, true);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));

  world.SetInWorld(crate, false);  // removed while inside
  world.Step(kStep);
  world.SetInWorld(crate, true);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));

  world.SetInWorld(crate, false);  // off and on again between two steps: still a new entry
  world.SetInWorld(crate, true);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));
  world.SetInWorld(trigger, false);  // the same for the trigger
  world.SetInWorld(trigger, true);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));

  world.SetInWorld(trigger, false);
  world.Teleport(crate, {20, 0, 0}, kIdentity);
  world.Step(kStep);
  world.Teleport(crate, {0, 0, 0}, kIdentity);
  world.Step(kStep);
  EXPECT_TRUE(world.TriggerEntries().empty());

  world.DestroyBody(crate);  // destroyed while overlapping: nothing dangles
  world.SetInWorld(trigger, true);
  world.Step(kStep);
  EXPECT_TRUE(world.TriggerEntries().empty());
}

TEST(Triggers, TeleportOfASleepingBodyIntoATriggerIsSeenAtTheNextStep) {
  PhysicsWorld world;
  world.CreateBody(Ground());
  world.CreateBody(TriggerBox({20, 1, 0}, {2, 1, 2}, 100));
  const BodyId crate = world.CreateBody(Crate({0, 0.5f, 0}, 7));
  StepFor(world, 4.0);  // long enough to fall asleep
  world.Teleport(crate, {20, 0.5f, 0}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));
}

TEST(Triggers, KinematicBodyMovedBySetPoseReportsOverlaps) {
  PhysicsWorld world;
  world.CreateBody(TriggerBox({0, 1, 6}, {3, 1, 0.5f}, 100));
  BodyDesc car = Crate({0, 1, 0}, 7);
  car.kinematic = true;
  const BodyId id = world.CreateBody(car);
  int entries = 0;
  for (int i = 1; i <= 40; ++i) {
    world.SetPose(id, {0, 1, 0.3f * float(i)}, kIdentity);
    world.Step(kStep);
    entries += int(world.TriggerEntries().size());
  }
  EXPECT_EQ(entries, 1);
}

// A kinematic body walks each step from its last pose to the one set, sub-step by sub-step, so a
// jump across a thin trigger still passes through it; also for a body made after the world has
// stepped, and for one that comes back into the world.
TEST(Triggers, KinematicJumpAcrossAThinTriggerPassesThroughIt) {
  PhysicsWorld world(NoGravity());
  world.CreateBody(TriggerBox({0, 0, 0}, {3, 3, 0.1f}, 100));
  world.Step(kStep);
  BodyDesc desc = Crate({0, 0, -1}, 7);
  desc.kinematic = true;
  const BodyId id = world.CreateBody(desc);
  world.Step(kStep);
  world.SetPose(id, {0, 0, 1}, kIdentity);  // 2 m in one step; the crate's ends are 1 m apart
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));

  world.SetInWorld(id, false);
  world.Step(kStep);
  world.SetInWorld(id, true);
  world.Step(kStep);
  world.SetPose(id, {0, 0, -1}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));
}

// A body turning in place reaches a trigger with its far end while its mass centre stays put:
// the test may pass over a body far from every trigger only as far as its turned shape reaches.
TEST(Triggers, ABodyTurningInPlaceIsSeenWhenItsFarEndSwingsIn) {
  struct Case {
    const char* name;
    glm::vec3 halfExtents;
    glm::vec3 centerOfMass;
    glm::vec3 trigger;
  };
  const Case cases[] = {
      {"a long plank about its middle", {2.0f, 0.1f, 0.1f}, {0, 0, 0}, {0, 0, 1.6f}},
      {"a block about a mass centre 1.5 m off", {0.2f, 0.2f, 0.2f}, {1.5f, 0, 0}, {1.5f, 0, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world(NoGravity());
    world.CreateBody(TriggerBox(c.trigger, {0.2f, 0.5f, 0.2f}, 100));
    BodyDesc spinner = Crate({0, 0, 0}, 7);
    spinner.shape = BoxShape{c.halfExtents};
    spinner.centerOfMass = c.centerOfMass;
    const BodyId id = world.CreateBody(spinner);
    world.SetAngularVelocity(id, {0, 3.0f, 0});
    world.Step(kStep);
    EXPECT_TRUE(world.TriggerEntries().empty()) << "in at the start";
    int entries = 0;
    for (int i = 0; i < 60; ++i) {  // over a quarter turn
      world.Step(kStep);
      entries += int(world.TriggerEntries().size());
    }
    EXPECT_GE(entries, 1);
  }
}

// A course's triggers lie along hundreds of metres; each must be seen as the body gets there,
// however far it has come since it last looked, and after a teleport across the course.
TEST(Triggers, EveryTriggerAlongALongDriveIsEnteredInTurn) {
  PhysicsWorld world(NoGravity());
  for (int i = 0; i < 40; ++i) world.CreateBody(TriggerBox({0, 0, 25.0f * float(i + 1)}, {3, 3, 0.5f}, 100 + i));
  const BodyId crate = world.CreateBody(Crate({0, 0, 0}, 7));
  world.SetLinearVelocity(crate, {0, 0, 40});  // 0.8 m a step: a trigger every 31 steps
  Pairs seen;
  for (int i = 0; i < 1300; ++i) {
    world.Step(kStep);
    for (const auto& pair : EntriesOf(world)) seen.push_back(pair);
  }
  Pairs expected;
  for (int i = 0; i < 40; ++i) expected.emplace_back(100 + i, 7);
  EXPECT_EQ(seen, expected);

  // Back to the start in one move, then into the 3rd trigger and the 37th.
  world.Teleport(crate, {0, 0, 75}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{102, 7}}));
  world.Teleport(crate, {0, 0, 925}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{136, 7}}));
}

// Still triggers are kept apart from the moving world: a trigger switched to kinematic and back
// must change places each time and go on hearing what it meets.
TEST(Triggers, ATriggerSwitchedToKinematicAndBackGoesOnReporting) {
  PhysicsWorld world(NoGravity());
  const BodyId trigger = world.CreateBody(TriggerBox({0, 0, 0}, {1, 1, 1}, 100));
  world.CreateBody(Crate({5, 0, 0}, 2, 0.0f));  // a still block
  const BodyId crate = world.CreateBody(Crate({-20, 0, 0}, 7));

  world.SetKinematic(trigger, true);
  world.SetPose(trigger, {5, 0, 0}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 2}}));

  world.SetKinematic(trigger, false);
  world.Teleport(crate, {5, 0, 1.2f}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));

  world.SetPose(trigger, {-10, 0, 0}, kIdentity);  // still again: a pose moves its box too
  world.Step(kStep);
  EXPECT_TRUE(world.TriggerEntries().empty());
  world.Teleport(crate, {-10, 0, 0}, kIdentity);
  world.Step(kStep);
  EXPECT_EQ(EntriesOf(world), (Pairs{{100, 7}}));
  world.DestroyBody(trigger);
  world.Step(kStep);
}

// A body that only just reaches into a still trigger is seen, one that stops just short is not,
// and one inside the trigger's box but clear of its turned sides is not either.
TEST(Triggers, AShallowTouchCountsAndAGapDoesNot) {
  struct Case {
    const char* name;
    float turnDegrees;
    glm::vec3 crate;
    bool entry;
  };
  const Case cases[] = {
      {"face 1 cm in", 0, {1.49f, 0, 0}, true},
      {"face 2 cm short", 0, {1.52f, 0, 0}, false},
      {"below, 1 cm in", 0, {0, -1.49f, 0}, true},
      {"corner 5 cm in", 0, {1.45f, 1.45f, 1.45f}, true},
      {"corner 2 cm short", 0, {1.45f, 1.52f, 1.45f}, false},
      {"turned: corner of the trigger 3 cm in", 45, {1.914f - 0.03f, 0, 0}, true},
      {"turned: corner of the trigger 2 cm short", 45, {1.914f + 0.02f, 0, 0}, false},
      {"turned: inside the box, clear of the sides", 45, {1.3f, 0, 1.3f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world(NoGravity());
    BodyDesc trigger = TriggerBox({0, 0, 0}, {1, 1, 1}, 100);
    trigger.rotation = glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0, 1, 0));
    world.CreateBody(trigger);
    world.CreateBody(Crate(c.crate, 7));
    world.Step(kStep);
    EXPECT_EQ(EntriesOf(world), (c.entry ? Pairs{{100, 7}} : Pairs{}));
  }
}

}  // namespace
}  // namespace sky::test
