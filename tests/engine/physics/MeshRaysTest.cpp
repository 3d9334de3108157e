// The mesh ray cache must give Bullet's own hit, bit for bit: a car's trajectory depends on it.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/MeshRays.h"

namespace sky::test {
namespace {

// A bumpy grid of 1 m quads, so neighbouring triangles meet at an angle and a ray through a
// shared edge or corner has several candidates with different normals.
struct Terrain {
  static constexpr int kCells = 48;
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;

  Terrain() {
    const int n = kCells + 1;
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        const float h = 0.25f * float((x * 7 + z * 13) % 5) + 0.5f * std::sin(0.3f * float(x));
        vertices.insert(vertices.end(), {float(x) - 24.0f, h, float(z) - 24.0f});
      }
    for (int z = 0; z < kCells; ++z)
      for (int x = 0; x < kCells; ++x) {
        const int i = z * n + x;
        indices.insert(indices.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
      }
    array =
        std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), 3 * int(sizeof(int)),
                                                     int(vertices.size() / 3), vertices.data(), 3 * int(sizeof(float)));
    shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
  }
};

// One static mesh body in a bare collision world, with or without the cache on its shape.
struct RayWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btCollisionObject ground;
  btCollisionObject crate;  // a box on the terrain, so rays choose between two bodies
  btBoxShape crateShape{btVector3(1.0f, 1.0f, 1.0f)};

  explicit RayWorld(btBvhTriangleMeshShape& shape, const btTransform& place) {
    ground.setCollisionShape(&shape);
    ground.setWorldTransform(place);
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    crate.setCollisionShape(&crateShape);
    crate.setWorldTransform(place * btTransform(btQuaternion::getIdentity(), btVector3(3.0f, 1.2f, 3.0f)));
    crate.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(&crate, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  }
  ~RayWorld() {
    world.removeCollisionObject(&crate);
    world.removeCollisionObject(&ground);
  }
};

struct Hit {
  bool hit = false;
  float fraction = 0;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
  const btCollisionObject* object = nullptr;
};

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(&a.x(), &b.x(), sizeof(float)) == 0 && std::memcmp(&a.y(), &b.y(), sizeof(float)) == 0 &&
         std::memcmp(&a.z(), &b.z(), sizeof(float)) == 0;
}

template <typename Callback>
Hit Cast(btCollisionWorld& world, Callback& callback, const btVector3& from, const btVector3& to) {
  world.rayTest(from, to, callback);
  Hit h;
  h.hit = callback.hasHit();
  h.fraction = callback.m_closestHitFraction;
  h.normal = callback.m_hitNormalWorld;
  h.point = callback.m_hitPointWorld;
  h.object = callback.m_collisionObject;
  return h;
}

// A wheel's ray as a car casts it: a metre down from a point a little above the ground.
struct Ray {
  btVector3 from, to;
};

std::vector<Ray> Drive() {
  std::vector<Ray> rays;
  // A winding drive across the grid, four wheels a step, then rays straight through the
  // grid's corners and shared edges (ties between triangles), long and slanted rays (the
  // uncached path) and rays off the mesh.
  for (int step = 0; step < 600; ++step) {
    const float t = 0.05f * float(step);
    const btVector3 car(20.0f * std::sin(0.37f * t), 2.5f, -22.0f + 1.5f * t);
    for (int w = 0; w < 4; ++w) {
      const btVector3 wheel = car + btVector3(w % 2 ? 0.8f : -0.8f, 0.0f, w < 2 ? 1.3f : -1.3f);
      rays.push_back({wheel, wheel - btVector3(0.0f, 3.0f, 0.0f)});
    }
  }
  for (int z = -6; z <= 6; ++z)
    for (int x = -6; x <= 6; ++x) {
      rays.push_back({btVector3(float(x), 4.0f, float(z)), btVector3(float(x), -4.0f, float(z))});
      rays.push_back({btVector3(float(x) + 0.5f, 4.0f, float(z) + 0.5f), btVector3(float(x), -4.0f, float(z))});
      rays.push_back({btVector3(float(x) + 0.5f, 4.0f, float(z)), btVector3(float(x) + 0.5f, -4.0f, float(z))});
    }
  rays.push_back({btVector3(-30.0f, 3.0f, -30.0f), btVector3(30.0f, -1.0f, 30.0f)});
  rays.push_back({btVector3(-10.0f, 0.7f, 0.0f), btVector3(10.0f, 0.7f, 0.0f)});
  rays.push_back({btVector3(100.0f, 5.0f, 100.0f), btVector3(100.0f, -5.0f, 100.0f)});
  rays.push_back({btVector3(3.0f, 8.0f, 3.0f), btVector3(3.0f, -8.0f, 3.0f)});  // the crate first
  return rays;
}

struct PlaceCase {
  const char* name;
  btTransform place;
};

class MeshRayCacheTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MeshRayCacheTest, EveryRayHitsWhatBulletHits) {
  Terrain plain, cached;
  MeshRayCache cache(*cached.shape);
  cached.shape->setUserPointer(&cache);
  RayWorld bare(*plain.shape, GetParam().place), ours(*cached.shape, GetParam().place);

  int hits = 0;
  const std::vector<Ray> rays = Drive();
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const btVector3 from = GetParam().place * rays[i].from, to = GetParam().place * rays[i].to;
    btCollisionWorld::ClosestRayResultCallback expected(from, to);
    expected.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    SolidRayCallback actual(from, to);
    const Hit a = Cast(bare.world, expected, from, to), b = Cast(ours.world, actual, from, to);
    SCOPED_TRACE("ray " + std::to_string(i));
    ASSERT_EQ(a.hit, b.hit);
    if (!a.hit) continue;
    ++hits;
    EXPECT_EQ(a.object == &bare.ground, b.object == &ours.ground);
    EXPECT_EQ(std::memcmp(&a.fraction, &b.fraction, sizeof(float)), 0) << a.fraction << " vs " << b.fraction;
    EXPECT_TRUE(SameBits(a.normal, b.normal));
    EXPECT_TRUE(SameBits(a.point, b.point));
  }
  EXPECT_GT(hits, 2600);  // the drive's rays and the grid's all land
  // The wheels' rays are served from kept regions, not a walk of the tree each.
  EXPECT_GT(cache.Refills(), 2u);
  EXPECT_LT(cache.Refills(), 300u);
}

INSTANTIATE_TEST_SUITE_P(Placements, MeshRayCacheTest,
                         ::testing::Values(PlaceCase{"AtTheOrigin", btTransform::getIdentity()},
                                           PlaceCase{
                                               "MovedAndTurned",
                                               btTransform(btQuaternion(btVector3(0.2f, 1.0f, 0.1f).normalized(), 0.7f),
                                                           btVector3(130.5f, -4.25f, 77.0f))}),
                         [](const ::testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

TEST(SolidRayCallbackTest, SkipsTheCasterAndTriggers) {
  Terrain terrain;
  MeshRayCache cache(*terrain.shape);
  terrain.shape->setUserPointer(&cache);
  RayWorld rays(*terrain.shape, btTransform::getIdentity());
  btCollisionObject trigger;
  btBoxShape triggerShape(btVector3(2.0f, 2.0f, 2.0f));
  trigger.setCollisionShape(&triggerShape);
  trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-5.0f, 3.0f, -5.0f)));
  rays.world.addCollisionObject(&trigger, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);

  const btVector3 above(3.0f, 8.0f, 3.0f), below(3.0f, -8.0f, 3.0f);
  SolidRayCallback any(above, below);
  EXPECT_EQ(Cast(rays.world, any, above, below).object, &rays.crate);
  SolidRayCallback notCrate(above, below, &rays.crate);
  EXPECT_EQ(Cast(rays.world, notCrate, above, below).object, &rays.ground);

  const btVector3 overTrigger(-5.0f, 8.0f, -5.0f), underTrigger(-5.0f, -8.0f, -5.0f);
  SolidRayCallback throughTrigger(overTrigger, underTrigger);
  EXPECT_EQ(Cast(rays.world, throughTrigger, overTrigger, underTrigger).object, &rays.ground);
  rays.world.removeCollisionObject(&trigger);
}

}  // namespace
}  // namespace sky::test
