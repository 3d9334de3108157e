// The built-in shapes: sizes, normals, winding, and the ramp and bank against the colliders.
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

#include "app/desktop/Meshes.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/PhysicsComponents.h"

namespace sky::desktop {
namespace {

struct KindCase {
  const char* kind;
  size_t vertices;
  bool closedConvex;  // every face points away from the centre of its bounds
};

// Counts follow the front end's tessellation: cylinder 20 segments, sphere 20 x 12, flag 8 strips.
const KindCase kKinds[] = {
    {"box", 36, true},       {"billboard", 36, true}, {"ramp", 24, true},  {"bank", 24, true},
    {"cylinder", 240, true}, {"sphere", 1320, true},  {"flag", 96, false},
};

class MeshKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(MeshKindTest, CountsNormalsAndWinding) {
  const KindCase& k = GetParam();
  const MeshData* m = UnitMesh(k.kind);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vertices.size(), k.vertices);
  // The renderer culls back faces only of closed meshes: a culled open cloth would vanish from behind.
  EXPECT_EQ(m->closed, k.closedConvex) << k.kind;
  ASSERT_EQ(m->vertices.size() % 3, 0u);
  Vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m->vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  Vec3 centre = (lo + hi) * 0.5f;
  for (size_t i = 0; i < m->vertices.size(); i += 3) {
    const MeshVertex &a = m->vertices[i], &b = m->vertices[i + 1], &c = m->vertices[i + 2];
    Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::length(face), 0.f) << k.kind << " triangle " << i / 3 << " has no area";
    for (const MeshVertex* v : {&a, &b, &c}) {
      EXPECT_NEAR(glm::length(v->normal), 1.f, 1e-5f) << k.kind << " vertex " << i;
      EXPECT_GT(glm::dot(v->normal, face), 0.f) << k.kind << " normal against the winding at triangle " << i / 3;
    }
    if (k.closedConvex) {
      EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.f - centre), 0.f)
          << k.kind << " triangle " << i / 3 << " faces inwards";
    }
  }
  EXPECT_LE(hi.x - lo.x, 1.f + 1e-5f);
  EXPECT_LE(hi.y - lo.y, 1.f + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& p) { return std::string(p.param.kind); });

TEST(MeshKinds, UnknownKindIsNull) {
  EXPECT_EQ(UnitMesh("teapot"), nullptr);
  EXPECT_EQ(UnitMesh(""), nullptr);
}

// Scene files may name any mesh the loader accepts; the window must be able to draw each.
TEST(MeshKinds, EveryKindScenesMayNameIsDrawn) {
  for (const std::string& kind : MeshRenderer::BuiltInMeshes()) EXPECT_NE(UnitMesh(kind), nullptr) << kind;
}

using Corner = std::tuple<float, float, float>;
std::set<Corner> Corners(const std::vector<Vec3>& points) {
  std::set<Corner> out;
  for (const Vec3& p : points) out.insert({p.x, p.y, p.z});
  return out;
}

// The drawn wedge must be the collider's wedge, or cars would drive on air or sink into ramps.
TEST(Wedge, MatchesTheColliderShapes) {
  for (const char* shape : {"ramp", "bank"}) {
    MeshCollider mc;
    mc.shape = shape;
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    ASSERT_EQ(mc.LocalMesh(v, t), "");
    std::vector<Vec3> drawn;
    for (const MeshVertex& mv : UnitMesh(shape)->vertices) drawn.push_back(mv.position);
    EXPECT_EQ(Corners(drawn), Corners(v)) << shape;
  }
}

TEST(Wedge, RampRisesAlongZBankAlongX) {
  struct Case {
    bool alongX;
    int risingAxis;
  };
  for (Case c : {Case{false, 2}, Case{true, 0}}) {
    MeshData m = MakeWedge(c.alongX);
    float top = 0;
    for (const MeshVertex& v : m.vertices) {
      EXPECT_GE(v.position.y, 0.f);
      EXPECT_LE(std::abs(v.position.x), 0.5f);
      EXPECT_LE(std::abs(v.position.z), 0.5f);
      // Only the high end is off the ground.
      if (v.position.y > 0) {
        EXPECT_FLOAT_EQ(v.position[c.risingAxis], 0.5f);
      }
      top = std::max(top, v.position.y);
    }
    EXPECT_FLOAT_EQ(top, 1.f);
  }
}

TEST(Custom, SkipsBadIndicesAndDegenerateTriangles) {
  std::vector<Vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}};
  // One good triangle, one naming a missing vertex, one flat on a line, and a trailing pair.
  MeshData m = MakeCustom(v, {0, 1, 2, 0, 1, 9, 0, 1, 3, 0, 1});
  ASSERT_EQ(m.vertices.size(), 3u);
  for (const MeshVertex& mv : m.vertices) EXPECT_NEAR(mv.normal.z, 1.f, 1e-6f);
}

}  // namespace
}  // namespace sky::desktop
