// Bullet behind ids: body bookkeeping, motion types, fixed sub-steps and trigger tracking.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/EdgeInfo.h"
#include "engine/physics/MeshRays.h"

namespace sky {

namespace {

// Collision groups: Bullet's own filter bits, so its default ray and vehicle callbacks agree.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
// Both sides of a pair must accept each other. Leaving kTriggerGroup out keeps triggers from
// blocking bodies, and Raycast uses the same mask so they never stop a ray.
constexpr int kSolidMask = kDynamicGroup | kStaticGroup | kKinematicGroup;

// A moving body keeps a list of the still triggers this close (m), made again when it has gone
// half as far.
constexpr btScalar kNearTriggers = 60.0f;

// Slow sliding must not freeze a body, so sleep later than Bullet's defaults.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;

// Bullet calls this as contact points are added for objects flagged CF_CUSTOM_MATERIAL_CALLBACK,
// which ApplyMotionType sets on mesh bodies. It corrects normals at shared triangle edges from the
// edge info built in CreateBody, so a body sliding over a flat mesh does not catch on its seams.
bool SmoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                     const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // Only the wrapper holding the triangle is adjusted; the other call returns at once.
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    return true;
}

// A NaN or infinity let into Bullet spreads through boxes, velocities and contacts, so vectors
// from callers are tested with this first.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The sweep of a body's centre toward where it is moving: solid bodies only, never itself, and
// not a body it already touches (the contact solver has that pair in hand).
class CentreSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    CentreSweep(const btCollisionObject* self, const btVector3& from, const btVector3& to,
                btOverlappingPairCache& pairs, btDispatcher& dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to),
          self_(self),
          pairs_(pairs),
          dispatcher_(dispatcher),
          allowedPenetration_(allowedPenetration) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == self_ || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (!dispatcher_.needsResponse(self_, other)) return false;
        if (btBroadphasePair* pair =
                pairs_.findPair(const_cast<btCollisionObject*>(self_)->getBroadphaseHandle(), proxy);
            pair && pair->m_algorithm) {
            btManifoldArray manifolds;
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
                if (manifolds[i]->getNumContacts() > 0) return false;
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1.0f;  // moving away
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject* self_;
    btOverlappingPairCache& pairs_;
    btDispatcher& dispatcher_;
    btScalar allowedPenetration_;
};

struct PhysicsWorld::Body {
    std::uint64_t serial = 0;
    std::uint64_t userId = 0;
    float mass = 0.0f;
    bool kinematic = false;
    bool trigger = false;
    bool inWorld = false;
    bool mesh = false;
    btCollisionWorld* home = nullptr;          // the world holding it while in the world
    btVector3 boxLo{0, 0, 0}, boxHi{0, 0, 0};  // a still trigger's box, widened; set when it moves
    // A moving body's box never leaves a cube of this half size about its mass centre, whatever
    // its turn; the trigger test skips it while its centre stays within triggerGap of
    // triggerAnchor, where no still trigger's box is within reach.
    btScalar reach = 0;
    btVector3 triggerAnchor{0, 0, 0};
    btScalar triggerGap = -1;
    // The still boxes (indices in stillBoxes_) that were within kNearTriggers of nearAnchor; no
    // other can be within reach until the centre has moved half that far from there.
    std::vector<std::uint32_t> nearBoxes;
    btVector3 nearAnchor{0, 0, 0};
    bool nearStale = true;
    btTransform comOffset = btTransform::getIdentity();  // body origin -> mass centre
    btVector3 inertia{0, 0, 0};
    std::shared_ptr<const PreparedMesh> prepared;  // a mesh body's shape, shared with the cache
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    btVector3 pendingForce{0, 0, 0};
    btVector3 pendingTorque{0, 0, 0};
    bool hasPending = false;
    std::function<void()> resetHook;

    // A kinematic body of zero mass does not count as static: it can move, so it can enter
    // triggers.
    bool IsStatic() const { return mass == 0.0f && !kinematic; }
};

// A triangle mesh made ready for Bullet: its tree and the angles of its inner edges. Building
// these is most of a course's load, so the last few stay for the next body of the same triangles
// (a restart builds the same course again). Bullet's shapes are read-only while stepping, and
// the same triangles build the same tree, so a shared one steps exactly as a fresh one would.
struct PhysicsWorld::PreparedMesh {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    mutable std::unique_ptr<btTriangleInfoMap> edgeInfo;  // may come a frame after the tree
    std::unique_ptr<MeshRayCache> rays;                   // reached from the shape's user pointer

    void AddEdges() const;
};

// The generation outlives the body. CreateBody raises it on reuse, so ids of earlier occupants
// stop matching.
struct PhysicsWorld::Slot {
    std::unique_ptr<Body> body;
    std::uint32_t generation = 0;
};

struct PhysicsWorld::Bullets {
    // Bullet sweeps only convex shapes, about their mass centre. A body whose mass centre sits off
    // its shape's centre (a car's, kept low) has a compound shape, so Bullet never sweeps it: such
    // bodies get the same two guards here, with the sphere about the centre of their shape — a
    // speculative contact before the solver, and a clamp of the motion after it.
    class World : public btDiscreteDynamicsWorld {
    public:
        World(PhysicsWorld& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
              btCollisionConfiguration* c)
            : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

    protected:
        void createPredictiveContacts(btScalar timeStep) override {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);  // also drops the last sub-step's
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody& rb = *m_nonStaticRigidBodies[i];
                const Body* body = Swept(rb, timeStep);
                if (!body) continue;
                btTransform predicted;
                rb.predictIntegratedTransform(timeStep, predicted);
                btVector3 from, to;
                std::optional<Hit> hit = Sweep(rb, *body, rb.getWorldTransform(), predicted, from, to);
                if (!hit) continue;
                const btVector3 travel = (to - from) * hit->fraction;
                const btVector3 touch = from + travel;
                btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&rb, hit->object);
                m_predictiveManifolds.push_back(manifold);
                btManifoldPoint point(rb.getWorldTransform().inverse() * from,
                                      hit->object->getWorldTransform().inverse() * touch, hit->normal,
                                      travel.dot(-hit->normal));
                btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
                added.m_combinedRestitution = 0;
                added.m_combinedFriction = gCalculateCombinedFrictionCallback(&rb, hit->object);
                added.m_positionWorldOnA = from;
                added.m_positionWorldOnB = touch;
            }
        }

        void integrateTransforms(btScalar timeStep) override {
            before_.clear();
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody& rb = *m_nonStaticRigidBodies[i];
                if (const Body* body = Swept(rb, timeStep)) before_.push_back({&rb, body, rb.getWorldTransform()});
            }
            btDiscreteDynamicsWorld::integrateTransforms(timeStep);
            for (const Before& b : before_) {
                btVector3 from, to;
                std::optional<Hit> hit = Sweep(*b.rb, *b.body, b.pose, b.rb->getWorldTransform(), from, to);
                if (!hit) continue;
                // Stop at the first touch; the solver takes over from there.
                btTransform t;
                btTransformUtil::integrateTransform(b.pose, b.rb->getLinearVelocity(), b.rb->getAngularVelocity(),
                                                    timeStep * hit->fraction, t);
                b.rb->proceedToTransform(t);
            }
        }

    private:
        struct Hit {
            const btCollisionObject* object;
            btVector3 normal;
            btScalar fraction;
        };
        struct Before {
            btRigidBody* rb;
            const Body* body;
            btTransform pose;
        };

        // Bodies this sub-step may carry far enough to sweep. The shape centre moves at most by the
        // mass centre's travel plus the turn of its offset; below the threshold with room to spare
        // Sweep would find the path too short anyway, so skipping it changes nothing.
        const Body* Swept(const btRigidBody& rb, btScalar timeStep) const {
            if (!rb.isActive() || rb.isStaticOrKinematicObject() || rb.getCcdMotionThreshold() <= 0) return nullptr;
            const Body* body = owner_.FromObject(&rb);
            if (!body || !body->compound) return nullptr;
            const btScalar reach = (rb.getLinearVelocity().length() +
                                    rb.getAngularVelocity().length() * body->comOffset.getOrigin().length()) *
                                   timeStep;
            if (reach * reach * btScalar(1.05) + btScalar(1e-6) < rb.getCcdSquareMotionThreshold()) return nullptr;
            return body;
        }

        // The shape centre's path between two mass-centre poses, when it is long enough to sweep.
        std::optional<Hit> Sweep(const btRigidBody& rb, const Body& body, const btTransform& a, const btTransform& b,
                                 btVector3& from, btVector3& to) {
            const btTransform toCentre = body.comOffset.inverse();
            from = (a * toCentre).getOrigin();
            to = (b * toCentre).getOrigin();
            if ((to - from).length2() <= rb.getCcdSquareMotionThreshold()) return std::nullopt;
            CentreSweep sweep(&rb, from, to, *getBroadphase()->getOverlappingPairCache(), *getDispatcher(),
                              getDispatchInfo().m_allowedCcdPenetration);
            sweep.m_collisionFilterGroup = rb.getBroadphaseProxy()->m_collisionFilterGroup;
            sweep.m_collisionFilterMask = rb.getBroadphaseProxy()->m_collisionFilterMask;
            btSphereShape sphere(rb.getCcdSweptSphereRadius());
            convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), sweep);
            if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.0f) return std::nullopt;
            return Hit{sweep.m_hitCollisionObject, sweep.m_hitNormalWorld, sweep.m_closestHitFraction};
        }

        PhysicsWorld& owner_;
        std::vector<Before> before_;
    };

    // The world is declared last among the members, so the parts whose addresses it takes are
    // already built, and it is destroyed before them.
    explicit Bullets(PhysicsWorld& owner) : world(owner, &dispatcher, &broadphase, &solver, &config) {}

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
    // Still triggers live apart: in the dynamics world every wheel ray and sweep would walk past
    // their boxes for nothing (rays and sweeps ignore triggers). Only moving triggers search here.
    btDbvtBroadphase triggerBroadphase;
    btCollisionWorld stillTriggers{&dispatcher, &triggerBroadphase, &config};
};

// A body and its box, as the trigger test sees it this sub-step.
struct PhysicsWorld::BodyBox {
    // Points into a slot's body, so it holds only during the DetectTriggers call that filled it.
    const Body* body;
    btVector3 lo, hi;
};

struct PhysicsWorld::Overlap {
    std::uint64_t triggerSerial = 0;
    std::uint64_t otherSerial = 0;
    BodyId trigger;
    BodyId other;

    friend bool operator<(const Overlap& a, const Overlap& b) {
        return a.triggerSerial != b.triggerSerial ? a.triggerSerial < b.triggerSerial : a.otherSerial < b.otherSerial;
    }
    friend bool operator==(const Overlap& a, const Overlap& b) {
        return a.triggerSerial == b.triggerSerial && a.otherSerial == b.otherSerial;
    }
};

// Collects the bodies touching one trigger, skipping static-static pairs before narrowphase.
class PhysicsWorld::TriggerCallback : public btCollisionWorld::ContactResultCallback {
public:
    TriggerCallback(const PhysicsWorld& world, const Body& trigger) : world_(world), trigger_(trigger) {}

    // Ignores the base class's filter bits, because triggers are added with an empty mask and
    // would otherwise never meet one another. Objects unknown to this world are refused, since
    // they have no slot to report.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == trigger_.rigid.get()) return false;
        const Body* other = world_.FromObject(object);
        return other != nullptr && !(trigger_.IsStatic() && other->IsStatic());
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are merely near, with a positive distance; only touching
        // or overlapping ones count as inside.
        if (cp.getDistance() > 0.0f) return 0.0f;
        const btCollisionObject* a = w0->getCollisionObject();
        // Bullet may pass the pair in either order, so the other body is whichever one is not the
        // trigger.
        const btCollisionObject* other = a == trigger_.rigid.get() ? w1->getCollisionObject() : a;
        // Being a set, it keeps one item however many contact points a pair has.
        touching.insert(other->getUserIndex());
        return 0.0f;
    }

    std::set<int> touching;  // slot indices

private:
    const PhysicsWorld& world_;
    const Body& trigger_;
};

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(settings), bt_(std::make_unique<Bullets>(*this)) {
    settings_.subSteps = std::max(1, settings_.subSteps);
    bt_->world.setGravity(ToBt(settings_.gravity));
    bt_->world.setForceUpdateAllAabbs(false);  // static bodies update their box when moved
    bt_->world.setInternalTickCallback(&PhysicsWorld::PostTick, this, false);
    gContactAddedCallback = &SmoothMeshEdges;
}

// Bodies leave the Bullet world while both still exist, so neither is destroyed while the other
// points at it.
PhysicsWorld::~PhysicsWorld() {
    for (Slot& slot : slots_) {
        if (slot.body && slot.body->inWorld) RemoveFromBullet(*slot.body);
    }
}

// ---------------------------------------------------------------------------------------------
// Bodies

namespace {

std::string DescribeShapeError(const ShapeDesc& shape, float mass, bool kinematic) {
    std::ostringstream err;
    if (const auto* box = std::get_if<BoxShape>(&shape)) {
        if (!Finite(box->halfExtents) || box->halfExtents.x <= 0 || box->halfExtents.y <= 0 || box->halfExtents.z <= 0)
            err << "box half extents must be positive";
    } else if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        if (!std::isfinite(sphere->radius) || sphere->radius <= 0) err << "sphere radius must be positive";
    } else if (const auto* hull = std::get_if<ConvexHullShape>(&shape)) {
        if (hull->points.size() < 4) err << "convex hull needs at least 4 points, got " << hull->points.size();
        for (std::size_t i = 0; i < hull->points.size() && err.tellp() == 0; ++i)
            if (!Finite(hull->points[i])) err << "convex hull point " << i << " is not finite";
    } else if (const auto* mesh = std::get_if<TriangleMeshShape>(&shape)) {
        if (mass != 0.0f && !kinematic)
            err << "a triangle mesh must be static or kinematic";
        else if (mesh->indices.empty() || mesh->indices.size() % 3 != 0)
            err << "triangle mesh needs a multiple of 3 indices, got " << mesh->indices.size();
        for (std::size_t i = 0; i < mesh->vertices.size() && err.tellp() == 0; ++i)
            if (!Finite(mesh->vertices[i])) err << "triangle mesh vertex " << i << " is not finite";
        for (std::size_t i = 0; i < mesh->indices.size() && err.tellp() == 0; ++i)
            if (mesh->indices[i] >= mesh->vertices.size())
                err << "triangle mesh index " << i << " is " << mesh->indices[i] << ", past the "
                    << mesh->vertices.size() << " vertices";
    }
    return err.str();
}

std::string DescribeBodyError(const BodyDesc& d) {
    if (!std::isfinite(d.mass) || d.mass < 0) return "mass must be 0 (static) or positive";
    if (!Finite(d.position)) return "position is not finite";
    const float len = glm::length(d.rotation);
    if (!std::isfinite(len) || len < 1e-6f) return "rotation is not a valid quaternion";
    if (!Finite(d.centerOfMass)) return "centre of mass is not finite";
    if (!std::isfinite(d.friction) || d.friction < 0) return "friction must be 0 or more";
    if (!std::isfinite(d.restitution) || d.restitution < 0) return "restitution must be 0 or more";
    if (!std::isfinite(d.linearDamping) || !std::isfinite(d.angularDamping) || d.linearDamping < 0 ||
        d.angularDamping < 0)
        return "damping must be 0 or more";
    if (!std::isfinite(d.ccd.motionThreshold) || !std::isfinite(d.ccd.sweptSphereRadius) || d.ccd.motionThreshold < 0 ||
        d.ccd.sweptSphereRadius < 0)
        return "ccd values must be 0 or more";
    return DescribeShapeError(d.shape, d.mass, d.kinematic);
}

}  // namespace

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    if (std::string err = DescribeBodyError(desc); !err.empty()) {
        lastError_ = "body with userId " + std::to_string(desc.userId) + ": " + err;
        return {};
    }
    auto body = std::make_unique<Body>();
    body->serial = nextSerial_++;
    body->userId = desc.userId;
    body->mass = desc.mass;
    body->kinematic = desc.kinematic;
    body->trigger = desc.trigger;

    if (const auto* box = std::get_if<BoxShape>(&desc.shape)) {
        body->shape = std::make_unique<btBoxShape>(ToBt(box->halfExtents));
    } else if (const auto* sphere = std::get_if<SphereShape>(&desc.shape)) {
        body->shape = std::make_unique<btSphereShape>(sphere->radius);
    } else if (const auto* hull = std::get_if<ConvexHullShape>(&desc.shape)) {
        auto shape = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& p : hull->points) shape->addPoint(ToBt(p), false);
        shape->recalcLocalAabb();
        shape->optimizeConvexHull();
        body->shape = std::move(shape);
    } else if (const auto* mesh = std::get_if<TriangleMeshShape>(&desc.shape)) {
        body->mesh = true;
        body->prepared = Prepared(*mesh);
    }

    btCollisionShape* rootShape = body->prepared ? body->prepared->shape.get() : body->shape.get();
    if (desc.mass > 0 && !body->mesh) {
        body->shape->calculateLocalInertia(desc.mass, body->inertia);
        if (desc.centerOfMass != glm::vec3(0.0f)) {
            // Bullet puts the mass centre at the body origin, so the shape sits offset inside it.
            body->compound = std::make_unique<btCompoundShape>(false, 1);
            body->compound->addChildShape(btTransform(btQuaternion::getIdentity(), -ToBt(desc.centerOfMass)),
                                          body->shape.get());
            body->comOffset.setOrigin(ToBt(desc.centerOfMass));
            rootShape = body->compound.get();
        }
    }

    btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, rootShape, body->inertia);
    info.m_startWorldTransform = ToBt(desc.position, glm::normalize(desc.rotation)) * body->comOffset;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    body->rigid = std::make_unique<btRigidBody>(info);
    {
        btVector3 centre;
        btScalar radius;
        rootShape->getBoundingSphere(centre, radius);
        body->reach = (centre.length() + radius) * btScalar(1.001) + btScalar(1e-3);  // room for rounding
    }
    body->rigid->setCcdMotionThreshold(desc.ccd.motionThreshold);
    body->rigid->setCcdSweptSphereRadius(desc.ccd.sweptSphereRadius);

    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = std::uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    body->rigid->setUserIndex(int(index));
    ApplyMotionType(*body);
    if (body->trigger) triggers_.push_back(index);
    slot.body = std::move(body);
    if (desc.inWorld) AddToBullet(*slot.body);
    lastError_.clear();
    return {index, slot.generation};
}

void PhysicsWorld::PreparedMesh::AddEdges() const {
    if (edgeInfo) return;
    edgeInfo = std::make_unique<btTriangleInfoMap>();
    GenerateEdgeInfo(*shape, *edgeInfo);
}

std::shared_ptr<const PhysicsWorld::PreparedMesh> PhysicsWorld::Prepared(const TriangleMeshShape& mesh,
                                                                         bool withEdges) {
    auto prepared = std::make_shared<PreparedMesh>();
    for (const glm::vec3& v : mesh.vertices) prepared->vertices.insert(prepared->vertices.end(), {v.x, v.y, v.z});
    prepared->indices.assign(mesh.indices.begin(), mesh.indices.end());
    auto same = [&](const std::shared_ptr<const PreparedMesh>& m) {
        // Bit for bit: any difference builds another tree.
        return m->vertices.size() == prepared->vertices.size() && m->indices == prepared->indices &&
               std::memcmp(m->vertices.data(), prepared->vertices.data(), m->vertices.size() * sizeof(btScalar)) == 0;
    };
    if (auto it = std::find_if(meshes_.begin(), meshes_.end(), same); it != meshes_.end()) {
        std::shared_ptr<const PreparedMesh> hit = *it;
        meshes_.erase(it);
        meshes_.push_back(hit);
        if (withEdges) hit->AddEdges();
        return hit;
    }
    ++meshesBuilt_;
    prepared->array = std::make_unique<btTriangleIndexVertexArray>(
        int(prepared->indices.size() / 3), prepared->indices.data(), int(3 * sizeof(int)), int(mesh.vertices.size()),
        prepared->vertices.data(), int(3 * sizeof(btScalar)));
    prepared->shape = std::make_unique<btBvhTriangleMeshShape>(prepared->array.get(), true);
    if (withEdges) prepared->AddEdges();
    prepared->rays = std::make_unique<MeshRayCache>(*prepared->shape);
    prepared->shape->setUserPointer(prepared->rays.get());
    constexpr std::size_t kKeptMeshes = 4;
    if (meshes_.size() >= kKeptMeshes) meshes_.erase(meshes_.begin());
    meshes_.push_back(prepared);
    return prepared;
}

void PhysicsWorld::PrepareMesh(const TriangleMeshShape& mesh, bool withEdges) {
    if (DescribeShapeError(ShapeDesc(mesh), 0.0f, false).empty()) Prepared(mesh, withEdges);
}

// Does nothing for a stale id. The overlaps are dropped while the body, and so its serial, still
// exists, and the slot becomes free last.
void PhysicsWorld::DestroyBody(BodyId id) {
    Body* body = Find(id);
    if (!body) return;
    if (body->inWorld) RemoveFromBullet(*body);
    ForgetOverlaps(body->serial);
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), id.index), triggers_.end());
    slots_[id.index].body.reset();
    freeSlots_.push_back(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const { return Find(id) != nullptr; }

// Null for the null id, an index out of range, a freed slot or an older generation. If id {3, 1}
// is destroyed, its slot is empty; once reused it holds generation 2, and {3, 1} still finds
// nothing.
PhysicsWorld::Body* PhysicsWorld::Find(BodyId id) {
    if (!id || id.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.body.get() : nullptr;
}

const PhysicsWorld::Body* PhysicsWorld::Find(BodyId id) const { return const_cast<PhysicsWorld*>(this)->Find(id); }

// The pointer comparison turns away objects added to Bullet by other code, whose user index could
// happen to equal a slot number.
const PhysicsWorld::Body* PhysicsWorld::FromObject(const btCollisionObject* object) const {
    const int index = object ? object->getUserIndex() : -1;
    if (index < 0 || std::size_t(index) >= slots_.size()) return nullptr;
    const Body* body = slots_[std::size_t(index)].body.get();
    return body && body->rigid.get() == object ? body : nullptr;
}

BodyId PhysicsWorld::IdOf(const Body& body) const {
    const auto index = std::uint32_t(body.rigid->getUserIndex());
    return {index, slots_[index].generation};
}

void PhysicsWorld::AddToBullet(Body& body) {
    if (body.trigger && body.IsStatic()) {
        bt_->stillTriggers.addCollisionObject(body.rigid.get(), kTriggerGroup, 0);
        body.home = &bt_->stillTriggers;
        body.inWorld = true;
        RefreshTriggerBox(body);
        triggerListsStale_ = true;
        stepMoversStale_ = true;
        return;
    }
    int group = kDynamicGroup, mask = kSolidMask;
    if (body.trigger) {
        group = kTriggerGroup;  // overlaps come from DetectTriggers, never from the pair cache
        mask = 0;
    } else if (body.kinematic) {
        group = kKinematicGroup;
        mask = kDynamicGroup;
    } else if (body.mass == 0.0f) {
        group = kStaticGroup;
        mask = kDynamicGroup;
    }
    bt_->world.addRigidBody(body.rigid.get(), group, mask);
    body.home = &bt_->world;
    body.inWorld = true;
    triggerListsStale_ = true;  // a mover, or a moving trigger
    stepMoversStale_ = true;
}

void PhysicsWorld::RemoveFromBullet(Body& body) {
    if (body.home == &bt_->world)
        bt_->world.removeRigidBody(body.rigid.get());
    else if (body.home)
        body.home->removeCollisionObject(body.rigid.get());
    body.home = nullptr;
    body.inWorld = false;
    triggerListsStale_ = true;
    stepMoversStale_ = true;
}

void PhysicsWorld::RefreshTriggerBox(Body& body) {
    // A touch needs the shapes (margins included) to meet, so it never lies outside the box.
    const btVector3 slack(0.1f, 0.1f, 0.1f);
    body.rigid->getAabb(body.boxLo, body.boxHi);
    body.boxLo -= slack;
    body.boxHi += slack;
}

void PhysicsWorld::Moved(Body& body) {
    if (!body.home) return;
    body.home->updateSingleAabb(body.rigid.get());
    if (body.home == &bt_->stillTriggers) {
        RefreshTriggerBox(body);
        triggerListsStale_ = true;
    }
}

void PhysicsWorld::ApplyMotionType(Body& body) {
    btRigidBody& rb = *body.rigid;
    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.kinematic || body.mass == 0.0f) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= body.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    } else {
        rb.setMassProps(body.mass, body.inertia);
    }
    if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body.mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    if (body.kinematic) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
    }
}

void PhysicsWorld::SetInWorld(BodyId id, bool inWorld) {
    Body* body = Find(id);
    if (!body || body->inWorld == inWorld) return;
    if (inWorld) {
        AddToBullet(*body);
        // A body may have been asleep when it was taken out; waking it lets it react to what is
        // around it now.
        if (!body->IsStatic()) body->rigid->activate(true);
    } else {
        RemoveFromBullet(*body);
        ForgetOverlaps(body->serial);  // coming back inside a trigger is a new entry
    }
}

bool PhysicsWorld::IsInWorld(BodyId id) const {
    const Body* body = Find(id);
    return body && body->inWorld;
}

// No motion and no force left over: what a teleport or a change of motion type starts from.
void PhysicsWorld::StopBody(Body& body) {
    btRigidBody& rb = *body.rigid;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    body.pendingForce = body.pendingTorque = btVector3(0, 0, 0);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Body* body = Find(id);
    if (!body || body->kinematic == kinematic) return;
    const bool wasIn = body->inWorld;
    if (wasIn) RemoveFromBullet(*body);  // Bullet wants a re-add when the motion type changes
    body->kinematic = kinematic;
    ApplyMotionType(*body);
    btRigidBody& rb = *body->rigid;
    StopBody(*body);
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    if (wasIn) AddToBullet(*body);
    if (!kinematic && body->resetHook) body->resetHook();
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const Body* body = Find(id);
    return body && body->kinematic;
}

bool PhysicsWorld::IsStatic(BodyId id) const {
    const Body* body = Find(id);
    return body && body->IsStatic();
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const Body* body = Find(id);
    return body && body->trigger;
}

std::uint64_t PhysicsWorld::UserId(BodyId id) const {
    const Body* body = Find(id);
    return body ? body->userId : 0;
}

// ---------------------------------------------------------------------------------------------
// Pose, velocity, forces

Pose PhysicsWorld::GetPose(BodyId id) const {
    const Body* body = Find(id);
    if (!body) return {};
    // Steps back from the mass centre to the caller's origin, the reverse of what SetPose and
    // CreateBody do.
    return FromBt(body->rigid->getWorldTransform() * body->comOffset.inverse());
}

void PhysicsWorld::SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    Body* body = Find(id);
    if (!body || !Finite(position)) return;
    btRigidBody& rb = *body->rigid;
    const btTransform t = ToBt(position, glm::normalize(rotation)) * body->comOffset;
    rb.setWorldTransform(t);
    if (!body->kinematic) rb.setInterpolationWorldTransform(t);  // kinematic: Step derives the velocity
    if (!body->IsStatic()) rb.activate(true);
    if (body->inWorld) Moved(*body);
}

void PhysicsWorld::Teleport(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    Body* body = Find(id);
    if (!body || !Finite(position)) return;
    btRigidBody& rb = *body->rigid;
    const btTransform t = ToBt(position, glm::normalize(rotation)) * body->comOffset;
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    StopBody(*body);
    if (!body->IsStatic()) rb.activate(true);
    if (body->inWorld) {
        Moved(*body);
        // Old contact points belong to the old place.
        body->home->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(),
                                                                                    &bt_->dispatcher);
    }
    if (body->resetHook) body->resetHook();
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
    const Body* body = Find(id);
    return body ? FromBt(body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const Body* body = Find(id);
    return body ? FromBt(body->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

// Ignored for kinematic bodies, whose velocity comes from their poses, and for static ones. Waking
// the body matters, as a sleeping one would not move.
void PhysicsWorld::SetLinearVelocity(BodyId id, const glm::vec3& velocity) {
    Body* body = Find(id);
    if (!body || body->IsStatic() || body->kinematic || !Finite(velocity)) return;
    body->rigid->setLinearVelocity(ToBt(velocity));
    body->rigid->activate(true);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& velocity) {
    Body* body = Find(id);
    if (!body || body->IsStatic() || body->kinematic || !Finite(velocity)) return;
    body->rigid->setAngularVelocity(ToBt(velocity));
    body->rigid->activate(true);
}

void PhysicsWorld::ApplyForce(BodyId id, const glm::vec3& force) {
    Body* body = Find(id);
    if (!body || body->IsStatic() || body->kinematic || !Finite(force)) return;
    body->pendingForce += ToBt(force);
    pendingBodies_ += body->hasPending ? 0 : 1;
    body->hasPending = true;
    body->rigid->activate(true);
}

void PhysicsWorld::ApplyForceAtPoint(BodyId id, const glm::vec3& force, const glm::vec3& worldPoint) {
    Body* body = Find(id);
    if (!body || body->IsStatic() || body->kinematic || !Finite(force) || !Finite(worldPoint)) return;
    const btVector3 f = ToBt(force);
    body->pendingForce += f;
    body->pendingTorque += (ToBt(worldPoint) - body->rigid->getCenterOfMassPosition()).cross(f);
    pendingBodies_ += body->hasPending ? 0 : 1;
    body->hasPending = true;
    body->rigid->activate(true);
}

void PhysicsWorld::ApplyTorque(BodyId id, const glm::vec3& torque) {
    Body* body = Find(id);
    if (!body || body->IsStatic() || body->kinematic || !Finite(torque)) return;
    body->pendingTorque += ToBt(torque);
    pendingBodies_ += body->hasPending ? 0 : 1;
    body->hasPending = true;
    body->rigid->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Stepping and triggers

void PhysicsWorld::Step(double dt) {
    entries_.clear();
    entered_.clear();
    if (!(dt > 0.0) || !std::isfinite(dt)) return;
    const int n = settings_.subSteps;
    const btScalar sub = btScalar(dt / n);

    // Kinematic bodies walk from their last pose to the one set since, so their velocity is real.
    struct KinematicPath {
        btRigidBody* rb;
        btTransform from, to;
    };
    std::vector<KinematicPath> paths;
    if (stepMoversStale_) {
        stepMoversStale_ = false;
        stepMovers_.clear();
        for (Slot& slot : slots_) {
            Body* b = slot.body.get();
            if (b && b->inWorld && !b->IsStatic()) stepMovers_.push_back(b);
        }
    }
    for (Body* b : stepMovers_) {
        if (b->kinematic)
            paths.push_back(
                {b->rigid.get(), b->rigid->getInterpolationWorldTransform(), b->rigid->getWorldTransform()});
    }

    for (int k = 0; k < n; ++k) {
        const btScalar f = btScalar(k + 1) / btScalar(n);
        for (KinematicPath& p : paths) {
            if (k + 1 == n) {
                p.rb->setWorldTransform(p.to);
                continue;
            }
            btTransform t;
            t.setOrigin(p.from.getOrigin().lerp(p.to.getOrigin(), f));
            t.setRotation(p.from.getRotation().slerp(p.to.getRotation(), f));
            p.rb->setWorldTransform(t);
        }
        // One Bullet call per sub-step keeps the count exact; Bullet clears forces after each.
        for (Slot& slot : slots_) {
            if (pendingBodies_ == 0) break;
            Body* b = slot.body.get();
            if (b && b->hasPending && b->inWorld) {
                b->rigid->applyCentralForce(b->pendingForce);
                b->rigid->applyTorque(b->pendingTorque);
            }
        }
        bt_->world.stepSimulation(sub, 1, sub);
    }
    if (pendingBodies_ > 0) {
        for (Slot& slot : slots_) {
            if (Body* b = slot.body.get()) {
                b->pendingForce = b->pendingTorque = btVector3(0, 0, 0);
                b->hasPending = false;
            }
        }
    }
    // Bullet leaves the boxes of the last collision pass; rays cast before the next step must
    // meet the bodies where they now are.
    for (Body* b : stepMovers_)
        if (b->rigid->isActive()) bt_->world.updateSingleAabb(b->rigid.get());

    pendingBodies_ = 0;
    std::sort(entered_.begin(), entered_.end());
    entered_.erase(std::unique(entered_.begin(), entered_.end()), entered_.end());
    for (const Overlap& o : entered_) {
        entries_.push_back({UserId(o.trigger), UserId(o.other), o.trigger, o.other});
    }
}

// Bullet takes a plain function pointer, so this static function gets the object back from the
// pointer registered in the constructor.
void PhysicsWorld::PostTick(btDynamicsWorld* world, btScalar) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->DetectTriggers();
}

void PhysicsWorld::DetectTriggers() {
    if (triggers_.empty()) return;
    if (triggerListsStale_) {
        triggerListsStale_ = false;
        stillBoxes_.clear();
        movingTriggers_.clear();
        movers_.clear();
        for (std::uint32_t index : triggers_) {
            const Body* trigger = slots_[index].body.get();
            if (!trigger->inWorld) continue;
            if (trigger->IsStatic())
                stillBoxes_.push_back({trigger, trigger->boxLo, trigger->boxHi});
            else
                movingTriggers_.push_back(trigger);
        }
        for (Slot& slot : slots_) {
            Body* b = slot.body.get();
            if (!b || !b->inWorld || b->IsStatic()) continue;
            b->triggerGap = -1;  // the still boxes may have changed: look again
            b->nearStale = true;
            movers_.push_back(b);
        }
    }
    std::vector<Overlap>& current = current_;
    current.clear();
    auto collect = [&](const Body& trigger, const TriggerCallback& callback) {
        for (int otherIndex : callback.touching) {
            const Body& other = *slots_[std::size_t(otherIndex)].body;
            current.push_back({trigger.serial, other.serial, IdOf(trigger), IdOf(other)});
        }
    };
    // A still trigger can only be touched by a moving body, and those are few: test each such
    // pair whose boxes meet, rather than ask the broadphase once per trigger. A mover far from
    // every still box is passed over until it has covered that distance.
    if (!stillBoxes_.empty()) {
        for (Body* m : movers_) {
            const btVector3& at = m->rigid->getWorldTransform().getOrigin();
            const btVector3 moved = (at - m->triggerAnchor).absolute();
            if (moved.x() < m->triggerGap && moved.y() < m->triggerGap && moved.z() < m->triggerGap) continue;
            btVector3 lo, hi;
            m->rigid->getAabb(lo, hi);
            const btVector3 reach(m->reach, m->reach, m->reach);
            const btVector3 cubeLo = at - reach, cubeHi = at + reach;
            // The cube must close the widest of its three gaps to a box to meet it.
            auto apart = [&](const BodyBox& still) {
                btVector3 a = still.lo - cubeHi;
                a.setMax(cubeLo - still.hi);
                return std::max({a.x(), a.y(), a.z(), btScalar(0)});
            };
            // A course holds many still triggers; only the near ones are walked each time.
            const btVector3 fromNear = (at - m->nearAnchor).absolute();
            btScalar nearLeft = btScalar(0.5) * kNearTriggers - std::max({fromNear.x(), fromNear.y(), fromNear.z()});
            if (m->nearStale || nearLeft <= 0) {
                m->nearStale = false;
                m->nearAnchor = at;
                m->nearBoxes.clear();
                for (std::size_t i = 0; i < stillBoxes_.size(); ++i)
                    if (apart(stillBoxes_[i]) < kNearTriggers) m->nearBoxes.push_back(std::uint32_t(i));
                nearLeft = btScalar(0.5) * kNearTriggers;
            }
            btScalar gap = nearLeft;
            for (std::uint32_t index : m->nearBoxes) {
                const BodyBox& still = stillBoxes_[index];
                if (TestAabbAgainstAabb2(still.lo, still.hi, lo, hi)) {
                    TriggerCallback callback(*this, *still.body);
                    bt_->world.contactPairTest(still.body->rigid.get(), m->rigid.get(), callback);
                    if (!callback.touching.empty()) collect(*still.body, callback);
                }
                gap = std::min(gap, apart(still));
            }
            m->triggerAnchor = at;
            m->triggerGap = gap * btScalar(0.999);
        }
    }
    // Moving triggers ask the broadphases, whose boxes still hold the poses from before this
    // sub-step moved the bodies.
    if (!movingTriggers_.empty()) bt_->world.updateAabbs();
    for (const Body* trigger : movingTriggers_) {
        TriggerCallback callback(*this, *trigger);
        bt_->world.contactTest(trigger->rigid.get(), callback);
        bt_->stillTriggers.contactTest(trigger->rigid.get(), callback);
        collect(*trigger, callback);
    }
    std::sort(current.begin(), current.end());
    std::set_difference(current.begin(), current.end(), overlaps_.begin(), overlaps_.end(),
                        std::back_inserter(entered_));
    overlaps_.swap(current);
}

// Drops the body from known overlaps and from entries still waiting. Removal keeps the rest in
// order, which the next set difference needs.
void PhysicsWorld::ForgetOverlaps(std::uint64_t serial) {
    auto involves = [serial](const Overlap& o) { return o.triggerSerial == serial || o.otherSerial == serial; };
    overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(), involves), overlaps_.end());
    entered_.erase(std::remove_if(entered_.begin(), entered_.end(), involves), entered_.end());
}

// ---------------------------------------------------------------------------------------------
// Queries and Bullet access

std::optional<RayHit> PhysicsWorld::Raycast(const glm::vec3& from, const glm::vec3& to) const {
    if (!Finite(from) || !Finite(to) || from == to) return std::nullopt;
    SolidRayCallback callback(ToBt(from), ToBt(to));
    bt_->world.rayTest(ToBt(from), ToBt(to), callback);
    if (!callback.hasHit()) return std::nullopt;
    const Body* body = FromObject(callback.m_collisionObject);
    if (!body) return std::nullopt;
    RayHit hit;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld.normalized());
    hit.fraction = callback.m_closestHitFraction;
    hit.userId = body->userId;
    hit.body = IdOf(*body);
    return hit;
}

// Objects added directly through this have no slot, so queries and triggers here pass over them.
btDiscreteDynamicsWorld& PhysicsWorld::Bullet() { return bt_->world; }

// The pointer is good only until DestroyBody; keep the id and ask again rather than store it.
btRigidBody* PhysicsWorld::BulletBody(BodyId id) {
    Body* body = Find(id);
    return body ? body->rigid.get() : nullptr;
}

BodyId PhysicsWorld::BodyOf(const btCollisionObject* object) const {
    const Body* body = FromObject(object);
    return body ? IdOf(*body) : BodyId{};
}

// Replaces any earlier hook, and an empty function removes it. The hook is dropped with the body,
// and a stale id is ignored.
void PhysicsWorld::SetResetHook(BodyId id, std::function<void()> hook) {
    if (Body* body = Find(id)) body->resetHook = std::move(hook);
}

}  // namespace sky
