// The game's rigid-body world on Bullet: bodies by id, triggers, raycasts, a fixed-step clock.
//
// Deterministic: no threads, a fixed number of internal sub-steps per Step, trigger entries sorted
// by creation order. Calls with an unknown or destroyed id do nothing and read defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btRigidBody;
class btDynamicsWorld;
class btCollisionObject;

namespace sky {

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    int subSteps = 4;  // per Step; a power of two keeps Bullet's time accumulator exact
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Returns the null id for a bad description; LastError() then says why.
    BodyId CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    const std::string& LastError() const { return lastError_; }

    // Only bodies of active objects are in the world; a removed body keeps its properties.
    void SetInWorld(BodyId id, bool inWorld);
    bool IsInWorld(BodyId id) const;

    // Switching either way stops the body, so "kinematic, then at once dynamic" leaves it at rest.
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    bool IsStatic(BodyId id) const;  // mass 0 and not kinematic
    bool IsTrigger(BodyId id) const;
    std::uint64_t UserId(BodyId id) const;

    Pose GetPose(BodyId id) const;
    // Moves the body; a kinematic body gets the implied velocity, a dynamic one keeps its own.
    void SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
    // Pose in one operation with velocities, forces and contacts cleared and the broadphase
    // updated at once; reset hooks (a vehicle's wheels) run afterwards.
    void Teleport(BodyId id, const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 LinearVelocity(BodyId id) const;
    glm::vec3 AngularVelocity(BodyId id) const;
    void SetLinearVelocity(BodyId id, const glm::vec3& velocity);
    void SetAngularVelocity(BodyId id, const glm::vec3& velocity);
    // Forces last for the next Step (all its sub-steps), then are cleared.
    void ApplyForce(BodyId id, const glm::vec3& force);
    void ApplyForceAtPoint(BodyId id, const glm::vec3& force, const glm::vec3& worldPoint);
    void ApplyTorque(BodyId id, const glm::vec3& torque);

    void Step(double dt);

    // Pairs that started overlapping during the last Step, ordered by trigger creation, then by the
    // other body's creation. Only pairs with a non-static body. Two overlapping triggers report
    // both ways, (a, b) and (b, a), when either of them is non-static.
    const std::vector<TriggerEntry>& TriggerEntries() const { return entries_; }

    // Builds the tree and edge angles of a mesh ahead of the body that will want them (a course
    // being loaded), so that body's creation finds them ready. Bad meshes are left to CreateBody.
    // Without edges only the tree is built; a later call (or the body) adds the edge angles, so a
    // loading screen can spread the two over two frames.
    void PrepareMesh(const TriangleMeshShape& mesh, bool withEdges = true);
    // How many mesh trees have been built rather than found ready (tests, benchmarks).
    std::size_t MeshesBuilt() const { return meshesBuilt_; }

    // Closest solid body along the segment; triggers are ignored.
    std::optional<RayHit> Raycast(const glm::vec3& from, const glm::vec3& to) const;

    // For wrappers built on Bullet directly (the vehicle package). Null for unknown ids.
    btDiscreteDynamicsWorld& Bullet();
    btRigidBody* BulletBody(BodyId id);
    BodyId BodyOf(const btCollisionObject* object) const;
    // Called after Teleport and after a kinematic body turns dynamic again.
    void SetResetHook(BodyId id, std::function<void()> hook);

private:
    struct Body;
    struct PreparedMesh;
    struct Slot;
    struct Overlap;
    struct BodyBox;
    class TriggerCallback;

    Body* Find(BodyId id);
    const Body* Find(BodyId id) const;
    const Body* FromObject(const btCollisionObject* object) const;
    BodyId IdOf(const Body& body) const;
    void AddToBullet(Body& body);
    void RemoveFromBullet(Body& body);
    static void RefreshTriggerBox(Body& body);
    // Its box in its world (and a still trigger's own) follow a pose set from outside.
    void Moved(Body& body);
    void ApplyMotionType(Body& body);
    void ForgetOverlaps(std::uint64_t serial);
    void StopBody(Body& body);
    std::shared_ptr<const PreparedMesh> Prepared(const TriangleMeshShape& mesh, bool withEdges = true);
    void DetectTriggers();
    static void PostTick(btDynamicsWorld* world, float timeStep);

    PhysicsSettings settings_;
    struct Bullets;
    std::unique_ptr<Bullets> bt_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> triggers_;                      // slot indices in creation order
    std::vector<std::shared_ptr<const PreparedMesh>> meshes_;  // the last few built, most recent last
    std::size_t meshesBuilt_ = 0;
    std::vector<Overlap> overlaps_;  // sorted, as of the last sub-step
    std::vector<Overlap> entered_;   // during the current Step
    // The bodies as the trigger test walks them, remade when a body comes or goes or a still
    // trigger moves: still triggers with their boxes and moving ones, in creation order, and
    // every moving body.
    std::vector<BodyBox> stillBoxes_;
    std::vector<const Body*> movingTriggers_;
    std::vector<Body*> movers_;
    bool triggerListsStale_ = true;
    // The bodies in the world that are not static, in slot order: what Step walks.
    std::vector<Body*> stepMovers_;
    bool stepMoversStale_ = true;
    int pendingBodies_ = 0;  // bodies given a force or torque for the coming Step
    // Scratch list of the trigger test, kept so a sub-step allocates nothing.
    std::vector<Overlap> current_;
    std::vector<TriggerEntry> entries_;
    std::uint64_t nextSerial_ = 1;
    std::string lastError_;
};

}  // namespace sky
