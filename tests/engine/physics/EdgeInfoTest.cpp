// Our edge angles must be Bullet's, bit for bit: a wheel's contact normal on an inner edge comes
// from them, and with it the car's path.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/EdgeInfo.h"

namespace sky::test {
namespace {

struct Mesh {
  std::vector<float> vertices;
  std::vector<int> indices;

  int Corner(float x, float y, float z) {
    vertices.insert(vertices.end(), {x, y, z});
    return int(vertices.size() / 3) - 1;
  }
  void Triangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
};

// A shape on the mesh with its map, made one way or the other.
struct Built {
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btTriangleInfoMap map;

  Built(Mesh& m, bool ours) {
    array = std::make_unique<btTriangleIndexVertexArray>(int(m.indices.size() / 3), m.indices.data(),
                                                         3 * int(sizeof(int)), int(m.vertices.size() / 3),
                                                         m.vertices.data(), 3 * int(sizeof(float)));
    shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    if (ours)
      GenerateEdgeInfo(*shape, map);
    else
      btGenerateInternalEdgeInfo(shape.get(), &map);
  }
};

// Same entries, in the same order, with the same bits.
void ExpectSameMaps(const btTriangleInfoMap& ours, const btTriangleInfoMap& bullet) {
  ASSERT_EQ(ours.size(), bullet.size());
  for (int i = 0; i < bullet.size(); ++i) {
    ASSERT_EQ(ours.getKeyAtIndex(i).getUid1(), bullet.getKeyAtIndex(i).getUid1()) << "entry " << i;
    const btTriangleInfo& a = *ours.getAtIndex(i);
    const btTriangleInfo& b = *bullet.getAtIndex(i);
    EXPECT_EQ(a.m_flags, b.m_flags) << "triangle " << bullet.getKeyAtIndex(i).getUid1();
    EXPECT_EQ(std::memcmp(&a.m_edgeV0V1Angle, &b.m_edgeV0V1Angle, sizeof(btScalar)), 0);
    EXPECT_EQ(std::memcmp(&a.m_edgeV1V2Angle, &b.m_edgeV1V2Angle, sizeof(btScalar)), 0);
    EXPECT_EQ(std::memcmp(&a.m_edgeV2V0Angle, &b.m_edgeV2V0Angle, sizeof(btScalar)), 0);
  }
}

// A bumpy grid of quads, `cell` metres each, at `origin`; both diagonals alternate so corners
// carry fans of four and eight.
Mesh Grid(int cells, float cell, float ox, float oz) {
  Mesh m;
  const int n = cells + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const float h = cell * (0.25f * float((x * 7 + z * 13) % 5) + 0.5f * std::sin(0.3f * float(x)));
      m.Corner(ox + cell * float(x), h, oz + cell * float(z));
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const int i = z * n + x;
      if ((x + z) % 2)
        m.Triangle(i, i + n, i + 1), m.Triangle(i + 1, i + n, i + n + 1);
      else
        m.Triangle(i, i + n, i + n + 1), m.Triangle(i, i + n + 1, i + 1);
    }
  return m;
}

// Every triangle with corners of its own: neighbours share positions, not indices.
Mesh Soup(const Mesh& shared) {
  Mesh m;
  for (int index : shared.indices) {
    const float* p = &shared.vertices[std::size_t(index) * 3];
    m.indices.push_back(m.Corner(p[0], p[1], p[2]));
  }
  return m;
}

struct EdgeCase {
  const char* name;
  Mesh (*make)();
};

const EdgeCase kCases[] = {
    {"BumpyGrid", [] { return Grid(40, 1.0f, -20.0f, -20.0f); }},
    {"UnsharedCorners", [] { return Soup(Grid(12, 1.0f, 0.0f, 0.0f)); }},
    {"FarFromTheOrigin", [] { return Soup(Grid(10, 2.0f, 3000.0f, -5200.0f)); }},  // corners 1 ulp apart count as one
    {"CentimetreMesh", [] { return Grid(10, 0.01f, 0.0f, 0.0f); }},                // finer than the tree's boxes
    {"FinOnOneEdge",
     [] {
       // Three triangles on one edge: Bullet keeps the last it meets and joins the flags.
       Mesh m;
       int a = m.Corner(0, 0, 0), b = m.Corner(0, 0, 4);
       m.Triangle(a, b, m.Corner(3, 0, 2));
       m.Triangle(b, a, m.Corner(-3, 0, 2));
       m.Triangle(a, b, m.Corner(0, 3, 2));
       m.Triangle(b, a, m.Corner(0.5f, -3, 2));
       return m;
     }},
    {"NearlySharedCorners",
     [] {
       // Neighbours whose corners miss by less and by more than Bullet's 0.1 mm.
       Mesh m;
       m.Triangle(m.Corner(0, 0, 0), m.Corner(0, 0, 4), m.Corner(3, 0, 2));
       m.Triangle(m.Corner(0.00005f, 0, 4), m.Corner(0, 0.00004f, 0), m.Corner(-3, 1, 2));
       m.Triangle(m.Corner(5, 0, 0), m.Corner(5, 0, 4), m.Corner(8, 0, 2));
       m.Triangle(m.Corner(5.00015f, 0, 4), m.Corner(5, 0, 0), m.Corner(2, 1, 2));
       return m;
     }},
    {"OddTriangles",
     [] {
       // A sliver, a triangle twice over, one with two corners in one place, and a corner that
       // meets two corners of a short neighbour.
       Mesh m;
       int a = m.Corner(0, 0, 0), b = m.Corner(4, 0, 0), c = m.Corner(2, 0, 3);
       m.Triangle(a, b, c);
       m.Triangle(a, c, b);
       m.Triangle(a, b, m.Corner(2, 0, 0.000001f));
       m.Triangle(b, b, c);
       m.Triangle(c, m.Corner(2.00003f, 0, 3.00003f), m.Corner(2, 2, 5));
       return m;
     }},
};

class EdgeInfoTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeInfoTest, MatchesBulletsOwnBitForBit) {
  Mesh mesh = GetParam().make();
  Built ours(mesh, true), bullet(mesh, false);
  EXPECT_GT(bullet.map.size(), 0);
  ExpectSameMaps(ours.map, bullet.map);
  EXPECT_EQ(ours.shape->getTriangleInfoMap(), &ours.map);
}

INSTANTIATE_TEST_SUITE_P(Meshes, EdgeInfoTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EdgeInfo, AShapeWithAMapKeepsIt) {
  Mesh mesh = Grid(4, 1.0f, 0, 0);
  Built built(mesh, true);
  btTriangleInfoMap other;
  GenerateEdgeInfo(*built.shape, other);
  EXPECT_EQ(built.shape->getTriangleInfoMap(), &built.map);
  EXPECT_EQ(other.size(), 0);
}

}  // namespace
}  // namespace sky::test
