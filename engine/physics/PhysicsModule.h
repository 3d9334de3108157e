// PhysicsModule: the engine's physics step. Owns one PhysicsWorld per engine run, makes bodies for
// the colliders of objects as they first become active, keeps only active colliders in the world,
// pushes code-made pose changes before each step, writes dynamic poses back after it, and
// dispatches trigger entries to OnTriggerEnter.
//
// Install with engine.AddModule(&module); the module must outlive the engine's objects (destroy
// the engine, or Shutdown() it, first).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {

class PhysicsModule : public EngineModule, private Transform::Watcher {
public:
    explicit PhysicsModule(const PhysicsSettings& settings = {});
    ~PhysicsModule() override;

    // The module installed in the current engine, or null.
    static PhysicsModule* Find();

    PhysicsWorld& world() { return *world_; }
    // Makes the bodies of colliders activated since the last step (done by every step anyway).
    void Sync();
    // Closest solid hit along the segment; triggers ignored. Syncs first.
    std::optional<RayHit> Raycast(const Vec3& from, const Vec3& to);
    // The collider behind a body's user id; null for merged static meshes and unknown ids.
    Collider* ColliderOf(std::uint64_t userId) const;

    // For components that build their own body in world() (the vehicle package): a fresh user id,
    // then hand the body over so the Rigidbody and the object's first collider stand for it.
    std::uint64_t NewUserId() { return nextUserId_++; }
    void AdoptBody(Rigidbody& rb, BodyId body, std::uint64_t userId);
    // The owner is about to destroy an adopted body: forget it without touching it.
    void ReleaseBody(Rigidbody& rb);

    // Puts the body where its object's transform is now: stopped, forces and wheel state cleared.
    void TeleportToTransform(Rigidbody& rb);

    // Every trigger entry after the components heard it (tests, the autoplay driver).
    std::function<void(Collider& trigger, Collider& other)> onTriggerEntry;

    // Builds ahead the merged meshes that a copy of `root` (a course's template, switched off or
    // not) will make when it is switched on where the template stands, so its first step finds
    // them ready. Without edges, only their trees (see PhysicsWorld::PrepareMesh).
    void PrepareMeshesOf(GameObject& root, bool withEdges = true);

    // Bodies the merged static meshes are made of, for tests and benchmarks.
    size_t MergedMeshCount() const;

    // EngineModule
    void OnFixedStep(double dt) override;
    void OnObjectActivated(GameObject& obj) override;
    void OnObjectDeactivated(GameObject& obj) override;
    void OnSceneUnloading(Scene& scene) override;

    // Called by the components.
    void Enqueue(GameObject& obj) { pending_.emplace_back(&obj); }
    void Forget(Collider& c);
    void Forget(Rigidbody& rb);
    // A collider component switched off or on while its object stays active.
    void OnColliderToggled(Collider& c, bool on);

private:
    struct Entry {
        Ref<Collider> collider;
        Ref<Rigidbody> rb;
        Ref<GameObject> object;
        BodyId body;
        Vec3 center{0};  // body origin relative to the object origin, object space (scaled)
        bool external = false;
        int group = -1;  // merged static mesh this collider belongs to
        Vec3 lastPos{0};
        Quat lastRot{1, 0, 0, 0};
        std::optional<Pose> written;  // the body pose last written to the transform
    };
    struct Group {
        Ref<GameObject> root;
        float friction = 0;
        std::vector<Ref<Collider>> members;
        BodyId body;
        bool dirty = true;
    };

    void OnLocalWrite(Transform& t) override;
    // The meshes of the template whose trees were built without their edges, kept for the call
    // that adds them (a template waits untouched, and a stale list only builds in vain).
    Ref<GameObject> treesOf_;
    std::vector<TriangleMeshShape> treeMeshes_;
    void AddEntry(std::uint64_t id, Entry e);
    void EraseEntry(std::uint64_t id);
    // The pose push of one entry before a step.
    void PushPose(Entry& e);
    void RefuseNonFinite(Entry& e, GameObject& obj);
    // The body stands where it was last written and nothing has written its transform since.
    bool Unmoved(const Entry& e, const Pose& now) const;
    void CreateFor(GameObject& obj);
    int GroupFor(GameObject& root, float friction);
    void Rebuild(Group& g);
    // Out of the world (hidden or switched off); a piece of a course mesh leaves the mesh.
    void TakeOut(Entry& e);
    // Gives a piece of a course mesh a static body of its own.
    void Separate(Entry& e);
    Entry* EntryOf(const Collider& c);
    Pose BodyPose(const Entry& e) const;
    // A body of the collider's own (not in a merged mesh), posed as its object stands; logs and
    // returns an empty id when the world refuses it.
    BodyId OwnBody(const Entry& e, const Collider& c, const Vec3& scale, bool trigger, std::uint64_t userId);
    void Record(Entry& e);

    std::unique_ptr<PhysicsWorld> world_;
    std::map<std::uint64_t, Entry> entries_;  // by user id: creation order
    // Ids of the entries with a Rigidbody (dynamic, kinematic, adopted), ascending: the only ones
    // each step must visit. Still colliders are visited when code writes their transform.
    std::vector<std::uint64_t> bodies_;
    std::vector<Ref<GameObject>> written_;  // still colliders' objects written since the last step
    // Scratch of each step, kept so a step allocates nothing.
    std::vector<std::uint64_t> visit_;
    std::vector<Ref<GameObject>> writtenNow_;
    std::vector<Group> groups_;
    std::vector<Ref<GameObject>> pending_;
    std::uint64_t nextUserId_ = 1;
};

}  // namespace sky
