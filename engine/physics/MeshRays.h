// Ray tests against a course's triangle mesh without walking its whole tree for every ray.
//
// A car casts sixteen short rays a step, all within a few metres of each other, and Bullet
// walks the mesh's tree from the root for each one. The leaves near the rays are kept here
// instead, in tree order, and each ray runs Bullet's own leaf and triangle tests over them:
// the same triangles in the same order, so the same hit, bit for bit.
#pragma once

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <vector>

namespace sky {

class MeshRayCache {
public:
    explicit MeshRayCache(const btBvhTriangleMeshShape& shape);

    // What btCollisionWorld::rayTestSingle does for this mesh's body, from the leaves kept near
    // the ray: the closest hit nearer than the callback's own goes to the callback.
    void RayTest(const btVector3& fromWorld, const btVector3& toWorld, const btCollisionObject* object,
                 btCollisionWorld::RayResultCallback& result);

    // How often a region of leaves was gathered afresh (tests, benchmarks).
    std::uint64_t Refills() const { return refills_; }

private:
    struct Leaf {
        unsigned short qlo[3], qhi[3];
        int part, triangle;
        btVector3 corners[3];
    };
    struct Region {
        btVector3 lo{1, 1, 1}, hi{0, 0, 0};  // empty until filled
        std::vector<Leaf> leaves;
        std::uint64_t used = 0;
    };

    Region& RegionFor(const btVector3& lo, const btVector3& hi);
    void Fill(Region& region, const btVector3& lo, const btVector3& hi);

    const btBvhTriangleMeshShape& shape_;
    std::array<Region, 3> regions_;  // the wheels' and a camera's rays each keep their own
    std::uint64_t clock_ = 0;
    std::uint64_t refills_ = 0;
};

// The closest solid along a ray, as btCollisionWorld::ClosestRayResultCallback finds it, with
// mesh bodies tested through their MeshRayCache. `skip` (if set) is never hit.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip = nullptr);
    // Bullet asks this once per body the ray's box meets, in its own order, just before testing
    // the body; a mesh with a cache is tested here instead and passed over by Bullet.
    bool needsCollision(btBroadphaseProxy* proxy) const override;

    const btCollisionObject* skip;
};

}  // namespace sky
