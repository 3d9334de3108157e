/*
 * Casts rays at triangle meshes through cached pieces of their trees, so that rays close to one
 * another share one tree walk. SolidRayCallback::needsCollision leads in: for a mesh whose shape
 * carries a MeshRayCache it runs RayTest itself. RayTest takes the ray into the mesh's space, gets
 * a region around it from RegionFor, which has Fill walk the tree if none fits, and tests the
 * region's leaves. MeshHitReport passes hits back to the callback. Regions keep copies of the
 * corners, so the mesh must stay unchanged while they are in use.
 */
#include "engine/physics/MeshRays.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/BvhNodes.h"

namespace sky {

namespace {

// A region reaches this far past the ray that filled it: a car's wheels stay inside it for
// several steps at speed, and a leaf test costs a few integer compares.
constexpr btScalar kRegionMargin = 4.0f;
// Longer rays (a far camera) walk the tree as Bullet would.
constexpr btScalar kLongestCachedRay = 24.0f;

// A body is met only if its group has one of these bits; one that is only a sensor or debris is
// passed through.
constexpr int kSolidMask =
    btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;

bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo, const btVector3& outerHi) {
    return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() && hi.x() <= outerHi.x() &&
           hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

// Bullet's report of a mesh hit, as its world ray test makes it: the normal turned into the world.
struct MeshHitReport : btTriangleRaycastCallback {
    MeshHitReport(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
                  const btCollisionObject* object, const btTransform& objectToWorld)
        : btTriangleRaycastCallback(from, to, result.m_flags),
          result(result),
          object(object),
          objectToWorld(objectToWorld) {}

    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = part;
        shapeInfo.m_triangleIndex = triangle;
        const btVector3 normalWorld = objectToWorld.getBasis() * normalLocal;
        btCollisionWorld::LocalRayResult ray(object, &shapeInfo, normalWorld, fraction);
        // `true` says the normal is already in world space. The returned fraction becomes the
        // limit for the triangles that follow, so farther hits are dropped.
        return result.addSingleResult(ray, true);
    }

    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject* object;
    btTransform objectToWorld;
};

}  // namespace

MeshRayCache::MeshRayCache(const btBvhTriangleMeshShape& shape) : shape_(shape) {}

// Finds a region that holds the whole box, or refills the one used longest ago: clock_ rises with
// each use, so the smallest `used` is the oldest. The reference is good only until the next call,
// which may refill that region.
MeshRayCache::Region& MeshRayCache::RegionFor(const btVector3& lo, const btVector3& hi) {
    Region* oldest = &regions_[0];
    for (Region& region : regions_) {
        if (Inside(lo, hi, region.lo, region.hi)) {
            region.used = ++clock_;
            return region;
        }
        if (region.used < oldest->used) oldest = &region;
    }
    const btVector3 margin(kRegionMargin, kRegionMargin, kRegionMargin);
    // A ray box from (0, 0, 0) to (2, 0, 1) fills a region from (-4, -4, -4) to (6, 4, 5).
    Fill(*oldest, lo - margin, hi + margin);
    oldest->used = ++clock_;
    return *oldest;
}

void MeshRayCache::Fill(Region& region, const btVector3& lo, const btVector3& hi) {
    ++refills_;
    region.lo = lo;
    region.hi = hi;
    region.leaves.clear();
    const btOptimizedBvh& bvh = *const_cast<btBvhTriangleMeshShape&>(shape_).getOptimizedBvh();
    const btStridingMeshInterface& mesh = *shape_.getMeshInterface();
    unsigned short qlo[3], qhi[3];
    bvh.quantizeWithClamp(qlo, lo, 0);
    bvh.quantizeWithClamp(qhi, hi, 1);
    // Bullet's stackless walk of the tree against a box: the leaves come out in the order its
    // ray walk meets them.
    const btQuantizedBvhNode* node = &const_cast<btOptimizedBvh&>(bvh).getQuantizedNodeArray()[0];
    const int end = BvhNodes::InUse(bvh);
    for (int index = 0; index < end;) {
        const bool overlap =
            testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node->m_quantizedAabbMin, node->m_quantizedAabbMax);
        const bool leaf = node->isLeafNode();
        if (leaf && overlap) {
            Leaf& kept = region.leaves.emplace_back();
            for (int k = 0; k < 3; ++k) {
                kept.qlo[k] = node->m_quantizedAabbMin[k];
                kept.qhi[k] = node->m_quantizedAabbMax[k];
            }
            kept.part = node->getPartId();
            kept.triangle = node->getTriangleIndex();
            const unsigned char *vertices, *indices;
            int vertexCount, stride, indexStride, faces;
            PHY_ScalarType type, indexType;
            mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, type, stride, &indices, indexStride, faces,
                                                  indexType, kept.part);
            // Indices are read as 32-bit integers and corners as floats, so the mesh has to be
            // stored that way.
            const auto* corner = reinterpret_cast<const unsigned int*>(indices + kept.triangle * indexStride);
            const btVector3& scale = mesh.getScaling();
            for (int j = 0; j < 3; ++j) {
                const auto* v = reinterpret_cast<const float*>(vertices + int(corner[j]) * stride);
                kept.corners[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
            }
            mesh.unLockReadOnlyVertexBase(kept.part);
        }
        // The next node in the array is an inner node's first child, so stepping by one goes down.
        // A missed inner node jumps over its whole subtree: an escape index of 5 skips it and four
        // below it. A leaf must step by one even when missed, as its field holds part and
        // triangle, not an escape index.
        if (overlap || leaf) {
            ++node;
            ++index;
        } else {
            const int escape = node->getEscapeIndex();
            node += escape;
            index += escape;
        }
    }
}

void MeshRayCache::RayTest(const btVector3& fromWorld, const btVector3& toWorld, const btCollisionObject* object,
                           btCollisionWorld::RayResultCallback& result) {
    const btTransform& objectToWorld = object->getWorldTransform();
    const btTransform worldToObject = objectToWorld.inverse();
    const btVector3 from = worldToObject * fromWorld;
    const btVector3 to = worldToObject * toWorld;
    MeshHitReport report(from, to, result, object, objectToWorld);
    // Starts from the closest hit the callback has so far, so a mesh behind it reports nothing.
    report.m_hitFraction = result.m_closestHitFraction;

    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // Squared lengths are compared, which saves a root: the limit is 576.
    if ((hi - lo).length2() > kLongestCachedRay * kLongestCachedRay) {
        const_cast<btBvhTriangleMeshShape&>(shape_).performRaycast(&report, from, to);
        return;
    }
    const Region& region = RegionFor(lo, hi);

    // From here on each leaf gets the tests Bullet's ray walk gives it, in the same arithmetic.
    const btOptimizedBvh& bvh = *const_cast<btBvhTriangleMeshShape&>(shape_).getOptimizedBvh();
    btVector3 direction = to - from;
    direction.safeNormalize();
    // With a unit direction this is the ray's length, 10 for a 10 m ray. It has to be taken before
    // the loop below turns the components into reciprocals.
    const btScalar lambdaMax = direction.dot(to - from);
    // btRayAabb2 multiplies by reciprocals: 0.5 becomes 2, and 0 becomes a huge number instead of
    // a division by zero.
    for (int k = 0; k < 3; ++k)
        direction[k] = direction[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[k];
    const unsigned int sign[3] = {direction[0] < 0.0, direction[1] < 0.0, direction[2] < 0.0};
    unsigned short qlo[3], qhi[3];
    bvh.quantizeWithClamp(qlo, lo, 0);
    bvh.quantizeWithClamp(qhi, hi, 1);
    for (const Leaf& leaf : region.leaves) {
        // A region is wider than the ray, so this integer test first drops the leaves away from
        // it.
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf.qlo, leaf.qhi)) continue;
        btVector3 bounds[2] = {bvh.unQuantize(leaf.qlo), bvh.unQuantize(leaf.qhi)};
        btScalar param = 1.0;
        if (!btRayAabb2(from, direction, sign, bounds, param, 0.0f, lambdaMax)) continue;
        // processTriangle takes a pointer to non-const corners, and the leaf is const here, hence
        // the copy.
        btVector3 triangle[3] = {leaf.corners[0], leaf.corners[1], leaf.corners[2]};
        report.processTriangle(triangle, leaf.part, leaf.triangle);
    }
}

SolidRayCallback::SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
    : ClosestRayResultCallback(from, to), skip(skip) {
    // With every bit set in the ray's group, any object mask other than 0 accepts it, which leaves
    // the choice to kSolidMask.
    m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    m_collisionFilterMask = kSolidMask;
    // The default sub-simplex ray cast misses the faces of very large boxes; GJK does not.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

// For a mesh with a cache, false means the ray has already been tested here and any hit recorded,
// so the world does not test it a second time. Other shapes, and meshes without a cache, go on to
// Bullet's own test.
bool SolidRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == skip || !ClosestRayResultCallback::needsCollision(proxy)) return false;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
    // The cast is unchecked: a triangle mesh's user pointer must be null or a MeshRayCache built
    // for that same shape.
    auto* cache = static_cast<MeshRayCache*>(shape->getUserPointer());
    if (!cache) return true;
    // Bullet declares this method const, yet a hit has to update the closest fraction and normal
    // held here.
    auto& self = const_cast<SolidRayCallback&>(*this);
    cache->RayTest(m_rayFromWorld, m_rayToWorld, object, self);
    return false;
}

}  // namespace sky
