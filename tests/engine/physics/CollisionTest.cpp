// Contacts that matter for a stunt course: fast bodies against thin decks, sliding over mesh seams.
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"

namespace sky::test {
namespace {

// A grid of 1 m quads (two triangles each) in the local xz plane, centred on the origin.
TriangleMeshShape Grid(int cells, glm::quat rotation = {1, 0, 0, 0}) {
  TriangleMeshShape mesh;
  // Corners per side, one more than the cells: 20 cells give 21 x 21 = 441 vertices, with x and z
  // running from -10 to 10.
  const int n = cells + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      mesh.vertices.push_back(rotation * glm::vec3(float(x) - 0.5f * float(cells), 0, float(z) - 0.5f * float(cells)));
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // Corner i has i + 1 beside it in x and i + row beside it in z. Both triangles wind so that
      // their normals point to +y before the rotation, and they share the diagonal from i + 1 to i
      // + row.
      const auto i = std::uint32_t(z * n + x);
      const auto row = std::uint32_t(n);
      mesh.indices.insert(mesh.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
  return mesh;
}

enum class Plate { Box, Mesh };

struct CcdCase {
  const char* name;
  ShapeDesc projectile;
  Plate plate;
  float speed;
};

class CcdTest : public ::testing::TestWithParam<CcdCase> {};

TEST_P(CcdTest, FastBodyNeverPassesAThinPlate) {
  PhysicsSettings zeroG;
  zeroG.gravity = glm::vec3(0.0f);
  PhysicsWorld world(zeroG);
  BodyDesc plate;
  plate.userId = 1;
  if (GetParam().plate == Plate::Box) {
    // Half extents, so the plate fills z from -0.1 to 0.1, like the mesh deck below.
    plate.shape = BoxShape{{10, 10, 0.1f}};
  } else {
    // Upright 0.2 m thick deck: front and back faces of a mesh.
    TriangleMeshShape deck = Grid(20, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    // Copied before either sheet is shifted. Both keep the same winding, so after the quarter turn
    // about x both normals point to +z.
    TriangleMeshShape back = deck;
    for (glm::vec3& v : deck.vertices) v.z -= 0.1f;
    for (glm::vec3& v : back.vertices) v.z += 0.1f;
    // Taken before the insert, while it still counts only the first sheet: 441. The second sheet's
    // indices start at 0 again and would otherwise refer to the first sheet's corners.
    const auto offset = std::uint32_t(deck.vertices.size());
    deck.vertices.insert(deck.vertices.end(), back.vertices.begin(), back.vertices.end());
    for (std::uint32_t i : back.indices) deck.indices.push_back(i + offset);
    plate.shape = deck;
  }
  world.CreateBody(plate);

  // Several start phases, so no case passes by landing its sub-steps either side of the plate.
  for (int phase = 0; phase < 8; ++phase) {
    BodyDesc body;
    body.shape = GetParam().projectile;
    body.mass = 1200;
    // Start depths run from -20 to -21.33 over the eight phases. The x and y offsets aim inside a
    // quad of the mesh deck, not at a corner.
    body.position = {0.3f, 0.2f, -20.0f - 0.19f * float(phase)};
    body.ccd = {0.1f, 0.4f};
    body.userId = 2;
    const BodyId id = world.CreateBody(body);
    world.SetLinearVelocity(id, {0, 0, GetParam().speed});
    float furthest = -20;
    for (int i = 0; i < 50; ++i) {
      world.Step(kStep);
      // Sampled after each step, so a body that crosses and comes back is still caught.
      furthest = std::max(furthest, world.GetPose(id).position.z);
    }
    // The position is the body's centre. Resting against the near face it would be near -0.6, so
    // the limit allows some sinking in but no crossing of the plate's middle.
    EXPECT_LT(furthest, 0.0f) << "phase " << phase;
    // Removed before the next phase, so projectiles never meet each other.
    world.DestroyBody(id);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, CcdTest,
                         ::testing::Values(CcdCase{"BoxAt100", BoxShape{{0.5f, 0.5f, 0.5f}}, Plate::Box, 100},
                                           CcdCase{"SphereAt100", SphereShape{0.5f}, Plate::Box, 100},
                                           CcdCase{"BoxAt300", BoxShape{{0.5f, 0.5f, 0.5f}}, Plate::Box, 300},
                                           CcdCase{"SphereAt300", SphereShape{0.5f}, Plate::Box, 300},
                                           CcdCase{"BoxAt100IntoMeshDeck", BoxShape{{0.5f, 0.5f, 0.5f}}, Plate::Mesh,
                                                   100},
                                           CcdCase{"SphereAt300IntoMeshDeck", SphereShape{0.5f}, Plate::Mesh, 300}),
                         CaseName{});

struct SeamCase {
  const char* name;
  float slopeDegrees;  // grid tilted about z, so it falls toward +x
  glm::vec3 velocity;  // start velocity in the grid's plane
  ShapeDesc shape;
};

class SeamTest : public ::testing::TestWithParam<SeamCase> {};

// The mesh made at once, prepared whole ahead, or prepared as a tree a frame before its edge
// angles (as a loading screen spreads it): the same slide, bit for bit.
TEST_P(SeamTest, BodySlidingAcrossSeamsDoesNotJump) {
  const char* ways[] = {"made at once", "prepared whole", "tree first, edges when made"};
  std::vector<Pose> ends;
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(ways[way]);
    PhysicsWorld world;
    // A positive turn about z lifts +x, so the angle is negated to make the grid fall that way.
    const glm::quat tilt = glm::angleAxis(glm::radians(-GetParam().slopeDegrees), glm::vec3(0, 0, 1));
    // Way 0 skips this; way 1 passes true for the whole preparation, way 2 false for the tree
    // alone.
    if (way > 0) world.PrepareMesh(Grid(60, tilt), way == 1);
    BodyDesc ground;
    // Built afresh rather than shared with PrepareMesh, so the world has to recognise equal
    // content. The count of 1 below proves the prepared mesh was reused.
    ground.shape = Grid(60, tilt);
    ground.friction = 0.0f;
    ground.userId = 1;
    world.CreateBody(ground);
    EXPECT_EQ(world.MeshesBuilt(), 1u);

    const glm::vec3 normal = tilt * glm::vec3(0, 1, 0);
    BodyDesc slider;
    slider.shape = GetParam().shape;
    slider.mass = 50;
    slider.friction = 0.0f;
    // Distance from the shape's centre to its underside: the sphere's radius or the box's half
    // height. It must follow the shapes in the case list.
    const float rest = std::holds_alternative<SphereShape>(slider.shape) ? 0.3f : 0.25f;
    slider.position = glm::vec3(-20, 0, 0.37f);
    // Drops the point onto the tilted plane, then lifts it by rest along the normal. At 12 degrees
    // the normal is about (0.208, 0.978, 0), so (-20, 0, 0.37) lands at (-19.14, 4.07, 0.37)
    // before the lift.
    slider.position = slider.position - glm::dot(slider.position, normal) * normal + normal * rest;
    slider.rotation = tilt;
    slider.userId = 2;
    const BodyId id = world.CreateBody(slider);
    world.SetLinearVelocity(id, tilt * GetParam().velocity);

    float worst = 0;
    float travelled = 0;
    const glm::vec3 start = world.GetPose(id).position;
    for (int i = 0; i < 150; ++i) {
      world.Step(kStep);
      const glm::vec3 v = world.LinearVelocity(id);
      // The first six steps are left out so the contact can settle. After that, any speed along
      // the normal, up or down, counts as a jump.
      if (i > 5) worst = std::max(worst, std::abs(glm::dot(v, normal)));
      travelled = glm::distance(world.GetPose(id).position, start);
      // The grid reaches x = 30 and the slide starts near -20, so stopping here keeps the body off
      // the far edge.
      if (travelled > 40) break;
    }
    // A body stuck on a seam would show little normal speed too, so it must also have moved.
    EXPECT_GT(travelled, 10.0f);
    EXPECT_LT(worst, 0.15f);
    ends.push_back(world.GetPose(id));
    // Compares with the first way's end pose, exactly and without tolerance; on the first pass it
    // compares the pose with itself.
    EXPECT_TRUE(ends.back().position == ends.front().position && ends.back().rotation == ends.front().rotation);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, SeamTest,
                         ::testing::Values(SeamCase{"FlatBoxAlongX", 0, {12, 0, 0}, BoxShape{{0.5f, 0.25f, 0.5f}}},
                                           SeamCase{"FlatBoxDiagonal", 0, {9, 0, 9}, BoxShape{{0.5f, 0.25f, 0.5f}}},
                                           SeamCase{"FlatSphereDiagonal", 0, {9, 0, 7}, SphereShape{0.3f}},
                                           SeamCase{"RampBoxDownhill", 12, {6, 0, 1}, BoxShape{{0.5f, 0.25f, 0.5f}}},
                                           SeamCase{"RampBoxAcross", 12, {2, 0, 10}, BoxShape{{0.5f, 0.25f, 0.5f}}}),
                         CaseName{});

}  // namespace
}  // namespace sky::test
