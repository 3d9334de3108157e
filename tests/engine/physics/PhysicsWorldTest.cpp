// Bodies: descriptions, ids, motion types, world membership, forces, raycasts, determinism.
#include <cstring>
#include <functional>
#include <string>

#include "PhysicsTestUtil.h"

namespace sky::test {
namespace {

// Each case spoils one property of a valid crate; the message is a piece of text that the world's
// error must contain.
struct BadDescCase {
  const char* name;
  std::function<void(BodyDesc&)> spoil;
  const char* message;
};

class BadDescTest : public ::testing::TestWithParam<BadDescCase> {};

TEST_P(BadDescTest, IsRefusedWithAMessageAndTheWorldGoesOn) {
  PhysicsWorld world;
  BodyDesc desc = Crate({0, 1, 0}, 77);
  GetParam().spoil(desc);
  const BodyId id = world.CreateBody(desc);
  EXPECT_FALSE(id);
  // The error must name the body by its userId, so that bad data can be traced to its object.
  EXPECT_NE(world.LastError().find("userId 77"), std::string::npos) << world.LastError();
  EXPECT_NE(world.LastError().find(GetParam().message), std::string::npos) << world.LastError();

  const BodyId good = world.CreateBody(Crate({0, 1, 0}, 78));
  EXPECT_TRUE(good);
  // A body that is accepted also clears the error left by the refused one.
  EXPECT_TRUE(world.LastError().empty());
  world.Step(kStep);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BadDescTest,
    ::testing::Values(BadDescCase{"NegativeMass", [](BodyDesc& d) { d.mass = -1; }, "mass"},
                      BadDescCase{"NanPosition", [](BodyDesc& d) { d.position.x = std::nanf(""); }, "position"},
                      BadDescCase{"ZeroQuaternion", [](BodyDesc& d) { d.rotation = glm::quat(0, 0, 0, 0); },
                                  "rotation"},
                      BadDescCase{"FlatBox",
                                  [](BodyDesc& d) {
                                    d.shape = BoxShape{{1, 0, 1}};
                                  },
                                  "half extents"},
                      BadDescCase{"ZeroSphere", [](BodyDesc& d) { d.shape = SphereShape{0}; }, "radius"},
                      BadDescCase{"TinyHull",
                                  [](BodyDesc& d) {
                                    d.shape = ConvexHullShape{{{0, 0, 0}, {1, 0, 0}}};
                                  },
                                  "at least 4"},
                      BadDescCase{"DynamicMesh",
                                  [](BodyDesc& d) {
                                    // The triangle itself is valid. The crate's mass of 10 is left
                                    // in place, and that is what makes a mesh unacceptable here.
                                    d.shape = TriangleMeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}};
                                  },
                                  "static or kinematic"},
                      BadDescCase{"MeshIndexPastEnd",
                                  [](BodyDesc& d) {
                                    // Mass 0 makes the body static, so the refusal comes from the
                                    // index and not from the rule against dynamic meshes.
                                    d.mass = 0;
                                    // Three vertices allow indices 0 to 2. The entry at position 2
                                    // holds 3, which the message reports as "index 2 is 3".
                                    d.shape = TriangleMeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}};
                                  },
                                  "index 2 is 3"},
                      BadDescCase{"MeshIndicesNotTriples",
                                  [](BodyDesc& d) {
                                    d.mass = 0;
                                    d.shape = TriangleMeshShape{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}};
                                  },
                                  "multiple of 3"},
                      BadDescCase{"NegativeFriction", [](BodyDesc& d) { d.friction = -0.5f; }, "friction"}),
    CaseName{});

TEST(PhysicsWorld, StaleIdsReadDefaultsAndNeverReachAReusedSlot) {
  PhysicsWorld world;
  const BodyId first = world.CreateBody(Crate({0, 5, 0}, 1));
  world.DestroyBody(first);
  const BodyId second = world.CreateBody(Crate({3, 5, 0}, 2));
  ASSERT_EQ(first.index, second.index);  // the slot is reused, the generation tells them apart

  EXPECT_FALSE(world.IsValid(first));
  EXPECT_EQ(world.UserId(first), 0u);
  // These calls use the old id while its slot belongs to the second crate. They must do nothing,
  // or the checks below would find that crate moved, moving or gone.
  world.Teleport(first, {100, 100, 100}, {1, 0, 0, 0});
  world.SetLinearVelocity(first, {9, 9, 9});
  world.DestroyBody(first);
  EXPECT_TRUE(world.IsValid(second));
  EXPECT_EQ(world.GetPose(second).position, glm::vec3(3, 5, 0));
  EXPECT_EQ(world.LinearVelocity(second), glm::vec3(0.0f));
  // A default-made id counts as no body, which is also how CreateBody reports a refusal.
  EXPECT_FALSE(world.IsValid(BodyId{}));
}

TEST(PhysicsWorld, CentreOfMassOffsetKeepsThePoseOfTheBodyOrigin) {
  PhysicsWorld world;
  BodyDesc desc = Crate({1, 2, 3}, 1);
  desc.centerOfMass = {0, -0.4f, 0.1f};
  desc.rotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  const BodyId id = world.CreateBody(desc);
  const Pose pose = world.GetPose(id);
  EXPECT_NEAR(glm::distance(pose.position, desc.position), 0.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(pose.rotation, desc.rotation)), 1.0f, 1e-6f);
}

// A body stopped by the kinematic switch must stay stopped once dynamic again.
struct KinematicCase {
  const char* name;
  int kinematicSteps;  // 0 = switch back at once
};

class KinematicToggleTest : public ::testing::TestWithParam<KinematicCase> {};

TEST_P(KinematicToggleTest, StopsAMovingBodyAndItStaysAtRest) {
  PhysicsWorld world;
  BodyDesc ground = Ground();
  // Without friction on either body nothing but the kinematic switch can bring the sliding crate
  // to a stop.
  ground.friction = 0.0f;
  world.CreateBody(ground);
  BodyDesc crate = Crate({0, 0.5f, 0}, 2);
  crate.friction = 0.0f;
  const BodyId id = world.CreateBody(crate);
  StepFor(world, 0.5);
  world.SetLinearVelocity(id, {8, 0, 3});
  world.SetAngularVelocity(id, {0, 2, 0});
  StepFor(world, 0.2);

  world.SetKinematic(id, true);
  EXPECT_TRUE(world.IsKinematic(id));
  EXPECT_TRUE(world.IsInWorld(id));
  EXPECT_EQ(world.LinearVelocity(id), glm::vec3(0.0f));
  // Runs no steps in the AtOnce case, so both switches then happen between the same two steps.
  for (int i = 0; i < GetParam().kinematicSteps; ++i) world.Step(kStep);
  world.SetKinematic(id, false);
  // Checked before any step runs: the old speed must not come back with the switch itself.
  EXPECT_EQ(world.LinearVelocity(id), glm::vec3(0.0f));
  EXPECT_EQ(world.AngularVelocity(id), glm::vec3(0.0f));

  const Pose stopped = world.GetPose(id);
  // Had the speed of 8 along x survived, the crate would slide about 16 units in these two
  // seconds, far past the limit below.
  StepFor(world, 2.0);
  const Pose later = world.GetPose(id);
  EXPECT_LT(glm::distance(later.position, stopped.position), 1e-3f);
  EXPECT_GT(std::abs(glm::dot(later.rotation, stopped.rotation)), 1.0f - 1e-6f);
  EXPECT_LT(glm::length(world.LinearVelocity(id)), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, KinematicToggleTest,
                         ::testing::Values(KinematicCase{"AtOnce", 0}, KinematicCase{"AfterTenSteps", 10}), CaseName{});

TEST(PhysicsWorld, KinematicBodyStaysSolidAndCarriesWhatRestsOnIt) {
  PhysicsWorld world;
  BodyDesc platform;
  platform.shape = BoxShape{{2, 0.25f, 2}};
  platform.mass = 50;
  platform.kinematic = true;
  platform.userId = 1;
  const BodyId base = world.CreateBody(platform);
  // The platform's top is at y 0.25 and the crate's bottom at 0.26, so it drops a hundredth and
  // rests with its centre near 0.75.
  const BodyId crate = world.CreateBody(Crate({0, 0.76f, 0}, 2));
  StepFor(world, 0.5);
  EXPECT_NEAR(world.GetPose(crate).position.y, 0.75f, 0.05f);  // held up, not fallen through
  EXPECT_NEAR(world.GetPose(base).position.y, 0.0f, 1e-6f);    // gravity does not move it
  for (int i = 1; i <= 50; ++i) {
    // The pose is set before each step, 0.02 higher every time, so the platform climbs 1 unit in
    // 50 steps. The crate must ride along from 0.75 to 1.75.
    world.SetPose(base, {0, 0.02f * float(i), 0}, {1, 0, 0, 0});
    world.Step(kStep);
  }
  EXPECT_NEAR(world.GetPose(crate).position.y, 1.75f, 0.05f);
}

TEST(PhysicsWorld, BodiesOutOfTheWorldNeitherCollideNorMoveAndKeepTheirProperties) {
  PhysicsWorld world;
  const BodyId ground = world.CreateBody(Ground());
  const BodyId crate = world.CreateBody(Crate({0, 3, 0}, 2, 25.0f));
  world.SetLinearVelocity(crate, {1, 0, 0});
  // The velocity was set before the removal, so the checks below show that it is kept but not
  // acted on while the body is out.
  world.SetInWorld(crate, false);
  StepFor(world, 1.0);
  EXPECT_EQ(world.GetPose(crate).position, glm::vec3(0, 3, 0));
  EXPECT_EQ(world.LinearVelocity(crate), glm::vec3(1, 0, 0));

  world.SetInWorld(ground, false);
  world.SetInWorld(crate, true);
  // Its mass must survive leaving and coming back; a body that returned as static would hang in
  // the air.
  EXPECT_FALSE(world.IsStatic(crate));
  StepFor(world, 1.0);
  EXPECT_LT(world.GetPose(crate).position.y, -1.0f);  // fell through the removed ground

  world.SetInWorld(ground, true);
  // The teleport also drops the fall speed gathered below the ground, so the crate falls afresh
  // from y 2 and settles at 0.5.
  world.Teleport(crate, {0, 2, 0}, {1, 0, 0, 0});
  StepFor(world, 2.0);
  EXPECT_NEAR(world.GetPose(crate).position.y, 0.5f, 0.05f);
}

TEST(PhysicsWorld, ForceLastsForTheWholeStepThenClears) {
  PhysicsSettings zeroG;
  zeroG.gravity = glm::vec3(0.0f);
  PhysicsWorld world(zeroG);
  const BodyId id = world.CreateBody(Crate({0, 0, 0}, 1, 10.0f));
  world.ApplyForce(id, {100, 0, 0});
  world.Step(kStep);
  // 100 on a mass of 10 is an acceleration of 10, so a full step of 0.02 s gives a speed of 0.2. A
  // force dropped partway through the step would give less.
  EXPECT_NEAR(world.LinearVelocity(id).x, 10.0f * float(kStep), 1e-5f);
  world.Step(kStep);
  // With no gravity the speed stays at 0.2. A force that was not cleared would have doubled it.
  EXPECT_NEAR(world.LinearVelocity(id).x, 10.0f * float(kStep), 1e-5f);
}

// A moving, spinning body with force and torque queued: the teleport leaves none of it behind,
// and the body is found at once at its new place.
TEST(PhysicsWorld, TeleportClearsMotionAndQueuedForcesAndMovesTheBroadphase) {
  PhysicsSettings zeroG;
  zeroG.gravity = glm::vec3(0.0f);
  PhysicsWorld world(zeroG);
  const BodyId id = world.CreateBody(Crate({0, 0, 0}, 3, 10.0f));
  int hooks = 0;
  // Counts the calls of the reset hook; the one teleport below must run it exactly once.
  world.SetResetHook(id, [&] { ++hooks; });
  world.SetLinearVelocity(id, {12, 0, -4});
  world.SetAngularVelocity(id, {0, 3, 1});
  world.Step(kStep);
  world.ApplyForce(id, {500, 0, 0});
  // Applied away from the centre, this queues a torque as well as a force, and both must be
  // dropped.
  world.ApplyForceAtPoint(id, {0, 300, 0}, {0.5f, 0, 0.5f});
  world.ApplyTorque(id, {0, 0, 200});

  const glm::vec3 to(40, 5, -30);
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  world.Teleport(id, to, turned);
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(world.LinearVelocity(id), glm::vec3(0.0f));
  EXPECT_EQ(world.AngularVelocity(id), glm::vec3(0.0f));
  // No step runs between the teleport and this ray, so the body must already be findable at its
  // new place.
  const auto hit = world.Raycast(to + glm::vec3(0, 10, 0), to);
  ASSERT_TRUE(hit) << "the broadphase still has the old place";
  EXPECT_EQ(hit->body, id);
  // The one step moved the crate only 0.24 in x and -0.08 in z, so this ray would still hit it if
  // its old place were kept.
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -10, 0})) << "still found at the old place";

  // Forces act during a step, so only after this one can a queued force or torque that was left
  // behind show up.
  world.Step(kStep);
  EXPECT_LT(glm::distance(world.GetPose(id).position, to), 1e-5f);
  EXPECT_GT(std::abs(glm::dot(world.GetPose(id).rotation, turned)), 1.0f - 1e-6f);
  EXPECT_EQ(world.LinearVelocity(id), glm::vec3(0.0f)) << "a queued force survived the teleport";
  EXPECT_EQ(world.AngularVelocity(id), glm::vec3(0.0f)) << "a queued torque survived the teleport";
}

TEST(PhysicsWorld, RaycastHitsSolidBodiesAndIgnoresTriggers) {
  PhysicsWorld world;
  const BodyId ground = world.CreateBody(Ground(5));
  // The trigger fills y 1 to 3, between the start of the ray and the ground, so the ray has to
  // pass through it.
  world.CreateBody(TriggerBox({0, 2, 0}, {3, 1, 3}, 9));
  const auto hit = world.Raycast({0, 10, 0}, {0, -10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->userId, 5u);
  EXPECT_EQ(hit->body, ground);
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  // The ray is 20 long and meets the ground after 10, hence 0.5.
  EXPECT_NEAR(hit->fraction, 0.5f, 1e-4f);

  // This ray ends at y 1 and crosses nothing but the trigger, so it must report no hit.
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 1, 0}));
  world.SetInWorld(ground, false);
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -10, 0}));
}

// Bullet leaves a body's broadphase box where its last collision pass put it, ahead of where a
// bounce in a step's last sub-step sends it back; a ray cast after the step must still meet it.
// The starts are spread over one sub-step's travel, so some bounce in a last sub-step.
TEST(PhysicsWorld, ARayAfterAStepMeetsABodyWhereItBouncedTo) {
  PhysicsSettings still;
  still.gravity = glm::vec3(0.0f);
  // A fresh world for each start, so that an earlier run cannot affect where in a step the bounce
  // falls.
  for (int start = 0; start < 10; ++start) {
    PhysicsWorld world(still);
    BodyDesc wall;
    wall.shape = BoxShape{{0.5f, 5.0f, 5.0f}};
    wall.position = {10.5f, 0.0f, 0.0f};
    wall.restitution = 1.0f;
    wall.userId = 1;
    world.CreateBody(wall);
    // The wall's near face is at x 10, so the crate touches it with its centre at 9.5. At 0.8 per
    // step that is about the twelfth of the 20 steps, which leaves steps to check on both sides of
    // the bounce.
    BodyDesc crate = Crate({0.02f * float(start), 0.0f, 0.0f}, 2);
    crate.restitution = 1.0f;
    const BodyId id = world.CreateBody(crate);
    world.SetLinearVelocity(id, {40.0f, 0.0f, 0.0f});
    for (int step = 0; step < 20; ++step) {
      world.Step(kStep);
      const glm::vec3 at = world.GetPose(id).position;
      // The face that trails on the way in is the part a box left too far ahead would miss after
      // the bounce. The 0.03 keeps the ray inside the crate and not along its surface.
      const float x = at.x - 0.5f + 0.03f;  // just inside its back face
      const auto hit = world.Raycast({x, 3.0f, 0.0f}, {x, -3.0f, 0.0f});
      ASSERT_TRUE(hit) << "start " << start << ", step " << step << ", crate at x " << at.x;
      EXPECT_EQ(hit->userId, 2u) << "start " << start << ", step " << step;
    }
    // Guards the test itself: without a bounce the ray checks would not have covered the case.
    EXPECT_LT(world.LinearVelocity(id).x, 0.0f) << "start " << start << ": the crate never bounced";
  }
}

// Meshes are kept for the next body of the same triangles (a restart builds its course again):
// a mesh that differs in one vertex must get its own tree, and a prepared one must stand where
// its triangles are.
TEST(PhysicsWorld, AMeshMadeAgainStandsWhereItsOwnTrianglesAre) {
  auto floor = [](float lift) {
    TriangleMeshShape m;
    m.vertices = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
    m.vertices[3].y += lift;  // one corner only
    // Only the second triangle uses vertex 3, so the lift tilts that one and leaves the first
    // flat.
    m.indices = {0, 2, 1, 1, 2, 3};
    return m;
  };
  PhysicsWorld world;
  world.PrepareMesh(floor(0.0f));
  const struct {
    // The raised triangle rises along x + z, from 0 on its shared edge to 2 at (5, 5), where the
    // sum is 10. At (4, 4) the sum is 8, so the height is 2 * 8 / 10 = 1.6.
    float lift, groundAt;  // the ground under (4, 4) on the raised corner's slope
  } cases[] = {{0.0f, 0.0f}, {2.0f, 1.6f}, {0.0f, 0.0f}};
  // Flat, raised, then flat again: the last case must get the flat tree back after the raised one
  // was in use.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lift);
    BodyDesc d;
    d.shape = floor(c.lift);
    const BodyId mesh = world.CreateBody(d);
    const auto hit = world.Raycast({4, 5, 4}, {4, -5, 4});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, c.groundAt, 1e-4f);
    // Destroyed before the next case, or the ray could hit this mesh in place of the next one.
    world.DestroyBody(mesh);
  }
}

// A busy scene: stacking, a rolling sphere, a kinematic mover, a mesh floor and triggers.
std::vector<Pose> RunBusyScene(PhysicsWorld& world, std::vector<BodyId>& bodies, int steps,
                               const std::function<void()>& between = {}) {
  // A grid of 7 by 7 vertices, 4 apart, from -12 to 12. The odd columns are 0.05 higher, so the
  // floor has shallow ridges and not one flat face.
  TriangleMeshShape floor;
  for (int z = 0; z <= 6; ++z)
    for (int x = 0; x <= 6; ++x) floor.vertices.push_back({float(x - 3) * 4, 0.05f * float(x % 2), float(z - 3) * 4});
  for (std::uint32_t z = 0; z < 6; ++z)
    for (std::uint32_t x = 0; x < 6; ++x) {
      // A row has 7 vertices, so i + 7 is the same column in the next row. Each cell becomes two
      // triangles that share the edge from i + 1 to i + 7.
      const std::uint32_t i = z * 7 + x;
      floor.indices.insert(floor.indices.end(), {i, i + 7, i + 1, i + 1, i + 7, i + 8});
    }
  BodyDesc mesh;
  mesh.shape = floor;
  world.CreateBody(mesh);
  for (int i = 0; i < 6; ++i) {
    // The crates start 1.05 apart in height, each shifted and turned a little more than the last,
    // so the stack topples and makes many contacts.
    BodyDesc c = Crate({0.1f * float(i), 1.0f + 1.05f * float(i), 0.05f * float(i)}, std::uint64_t(10 + i));
    c.rotation = glm::angleAxis(0.1f * float(i), glm::normalize(glm::vec3(1, 2, 3)));
    bodies.push_back(world.CreateBody(c));
  }
  BodyDesc ball;
  ball.shape = SphereShape{0.4f};
  ball.mass = 3;
  ball.position = {-6, 1, 2};
  ball.userId = 30;
  bodies.push_back(world.CreateBody(ball));
  // Here the last body is still the ball; the mover is added after it.
  world.SetLinearVelocity(bodies.back(), {6, 0, -1});
  BodyDesc mover = Crate({5, 0.6f, -5}, 40);
  mover.kinematic = true;
  // The mover must stay last in the list, because the step loop drives bodies.back().
  bodies.push_back(world.CreateBody(mover));
  world.CreateBody(TriggerBox({0, 1, 0}, {2, 2, 2}, 50));

  for (int s = 0; s < steps; ++s) {
    // The pose depends only on the step number, so every run feeds the world the same input.
    world.SetPose(bodies.back(), {5 - 0.05f * float(s), 0.6f, -5 + 0.05f * float(s)},
                  glm::angleAxis(0.02f * float(s), glm::vec3(0, 1, 0)));
    world.Step(kStep);
    if (between) between();
  }
  std::vector<Pose> poses;
  // The list is read in order of creation, so the caller must pass it empty for two runs to line
  // up. The floor and the trigger are not in it.
  for (BodyId id : bodies) poses.push_back(world.GetPose(id));
  return poses;
}

bool BitIdentical(const std::vector<Pose>& a, const std::vector<Pose>& b) {
  // Compares raw bytes, which is stricter than comparing floats: 0 and -0 count as different here.
  // The sizes are checked first so that memcmp stays within both arrays.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Pose)) == 0;
}

TEST(PhysicsWorld, SameSceneTwiceGivesBitIdenticalPoses) {
  std::vector<BodyId> ids1, ids2;
  PhysicsWorld first;
  const auto a = RunBusyScene(first, ids1, 400);
  PhysicsWorld second;
  const auto b = RunBusyScene(second, ids2, 400);
  EXPECT_TRUE(BitIdentical(a, b));
  // The stack really moved, so the comparison means something.
  EXPECT_GT(glm::distance(a[5].position, glm::vec3(0.5f, 6.25f, 0.25f)), 0.5f);

  // Stepping another world in between must not leak into this one.
  std::vector<BodyId> ids3, ids4;
  PhysicsWorld noisy;
  // Gives the other world bodies and contacts of its own, so that stepping it later does real
  // work.
  RunBusyScene(noisy, ids4, 10);
  PhysicsWorld third;
  // The other world steps after each step of this one. State shared between worlds, such as a
  // common random seed or cache, could then change the result.
  const auto c = RunBusyScene(third, ids3, 400, [&] { noisy.Step(kStep); });
  EXPECT_TRUE(BitIdentical(a, c));
}

}  // namespace
}  // namespace sky::test
