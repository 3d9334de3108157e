/*
 * Keeps the physics world in step with the scene. Activated objects wait in a queue until Sync has
 * CreateFor make their entries: one body per Rigidbody, one per static trigger, and one merged
 * mesh for still solids that share a root and a friction. Each fixed step pushes poses changed by
 * code into the world, rebuilds dirty meshes, steps, writes dynamic poses back to the transforms
 * and then reports trigger entries. An entry's group index tells whether its collider is part of a
 * merged mesh (0 or more) or stands outside one (-1), and most methods branch on it.
 */
#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace sky {

namespace {

// Keeps component order, which CreateFor relies on to choose a Rigidbody's first solid collider.
// The cast also matches derived types, so asking for Collider finds boxes and meshes alike.
template <class T>
std::vector<T*> AliveOf(GameObject& obj) {
    std::vector<T*> out;
    for (auto& c : obj.components())
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

CcdDesc CcdFor(const ShapeDesc& shape) {
    float thinnest = 0.5f;
    if (auto* b = std::get_if<BoxShape>(&shape))
        thinnest = std::min({b->halfExtents.x, b->halfExtents.y, b->halfExtents.z});
    if (auto* s = std::get_if<SphereShape>(&shape)) thinnest = s->radius;
    thinnest = std::max(thinnest, 0.01f);
    return {0.5f * thinnest, 0.8f * thinnest};
}

}  // namespace

PhysicsModule::PhysicsModule(const PhysicsSettings& settings) : world_(std::make_unique<PhysicsWorld>(settings)) {}

PhysicsModule::~PhysicsModule() {
    // Components that outlive us must not point at bodies of a dead world.
    for (auto& [id, e] : entries_) {
        if (Collider* c = e.collider.Get()) {
            c->body_ = {};
            c->userId_ = 0;
        }
        if (Rigidbody* rb = e.rb.Get()) rb->body_ = {};
        // A transform may have been given another watcher since; only this module's own
        // registration is removed.
        if (GameObject* obj = e.object.Get(); obj && obj->transform()->watcher() == this)
            obj->transform()->SetWatcher(nullptr);
    }
}

void PhysicsModule::AddEntry(std::uint64_t id, Entry e) {
    // Rigidbody entries go into bodies_, which every step walks in full. The others are looked at
    // only after their transform reports a write, so a large still course costs nothing per step.
    // bodies_ must stay sorted, as EraseEntry finds ids by binary search.
    if (e.rb.Get()) {
        bodies_.insert(std::lower_bound(bodies_.begin(), bodies_.end(), id), id);
    } else if (GameObject* obj = e.object.Get()) {
        obj->transform()->SetWatcher(this);
    }
    entries_.emplace(id, std::move(e));
}

// The id is taken by value, so a caller may pass the key of the very entry being erased.
void PhysicsModule::EraseEntry(std::uint64_t id) {
    entries_.erase(id);
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id);
    if (it != bodies_.end() && *it == id) bodies_.erase(it);
}

void PhysicsModule::OnLocalWrite(Transform& t) {
    // Only notes the object; PushPose decides later whether it really moved.
    if (GameObject* obj = t.gameObject()) written_.emplace_back(obj);
    // While no step runs (a pause), code may go on writing the same objects every frame.
    if (written_.size() > 2 * entries_.size() + 64) {
        // Past the limit (84 notes for 10 entries) dead and repeated objects are dropped. Sorting
        // by address does not affect the simulation, because OnFixedStep orders its visits by id.
        std::vector<GameObject*> live;
        for (auto& w : written_)
            if (GameObject* o = w.Get()) live.push_back(o);
        std::sort(live.begin(), live.end());
        live.erase(std::unique(live.begin(), live.end()), live.end());
        written_.assign(live.begin(), live.end());
    }
}

PhysicsModule* PhysicsModule::Find() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (EngineModule* m : e->Modules())
        if (auto* p = dynamic_cast<PhysicsModule*>(m)) return p;
    return nullptr;
}

// A piece of a merged mesh yields null, since the shared body cannot tell which piece was touched.
Collider* PhysicsModule::ColliderOf(std::uint64_t userId) const {
    auto it = entries_.find(userId);
    if (it == entries_.end() || it->second.group >= 0) return nullptr;
    return it->second.collider.Get();
}

// Null for a collider that is not registered. The pointer is into entries_, so it must not be used
// after EraseEntry removes that entry.
PhysicsModule::Entry* PhysicsModule::EntryOf(const Collider& c) {
    auto it = entries_.find(c.userId_);
    return c.userId_ && it != entries_.end() ? &it->second : nullptr;
}

size_t PhysicsModule::MergedMeshCount() const {
    size_t n = 0;
    for (auto& g : groups_) n += g.body ? 1 : 0;
    return n;
}

// ------------------------------------------------------------------ activation

void PhysicsModule::OnObjectActivated(GameObject& obj) {
    bool fresh = false;
    for (Collider* c : AliveOf<Collider>(obj)) {
        Entry* e = EntryOf(*c);
        if (!e) {
            fresh = true;
        } else if (e->group >= 0) {
            // Its triangles are missing from the mesh if it was built while the object was hidden,
            // so it has to be built again.
            groups_[size_t(e->group)].dirty = true;
        } else {
            world_->SetInWorld(e->body, c->enabled());
        }
    }
    if (fresh) pending_.emplace_back(&obj);
    // Written while hidden: the next step compares it with where it was.
    if (obj.transform()->watcher() == this) written_.emplace_back(&obj);
}

void PhysicsModule::OnObjectDeactivated(GameObject& obj) {
    for (Collider* c : AliveOf<Collider>(obj))
        if (Entry* e = EntryOf(*c)) TakeOut(*e);
}

void PhysicsModule::OnColliderToggled(Collider& c, bool on) {
    Entry* e = EntryOf(c);
    if (!e) return;
    if (!on) {
        TakeOut(*e);
    } else if (e->group >= 0) {
        groups_[size_t(e->group)].dirty = true;
    } else if (GameObject* obj = e->object.Get()) {
        // Being enabled is not enough: under a hidden parent the body stays out until
        // OnObjectActivated brings it in.
        world_->SetInWorld(e->body, obj->activeInHierarchy());
    }
}

// Takes a collider out of the simulation but keeps its entry, so it can return without being
// created again.
void PhysicsModule::TakeOut(Entry& e) {
    if (e.group >= 0) {
        Group& g = groups_[size_t(e.group)];
        GameObject* root = g.root.Get();
        // The whole course going away: one rebuild drops it. One piece hidden while the course
        // stays: it leaves the mesh for good, so showing and hiding it again costs no rebuild.
        if (!root || !root->activeInHierarchy()) {
            g.dirty = true;
            return;
        }
        Separate(e);
    }
    world_->SetInWorld(e.body, false);
}

// Makes a body for a collider without a Rigidbody. On failure the reason is logged and the empty
// id returned, which callers must check.
BodyId PhysicsModule::OwnBody(const Entry& e, const Collider& c, const Vec3& scale, bool trigger,
                              std::uint64_t userId) {
    BodyDesc d;
    d.shape = c.MakeShape(scale);
    d.trigger = trigger;
    if (!trigger) d.friction = c.friction;
    const Pose p = BodyPose(e);
    d.position = p.position;
    d.rotation = p.rotation;
    d.userId = userId;
    const BodyId body = world_->CreateBody(d);
    if (!body) Engine::Get().Log("physics: " + e.object.Get()->Path() + ": " + world_->LastError());
    return body;
}

// Moves a piece from its merged mesh to a body of its own. The mesh still contains the piece until
// the next Rebuild, hence the dirty mark.
void PhysicsModule::Separate(Entry& e) {
    Collider* c = e.collider.Get();
    GameObject* obj = e.object.Get();
    if (!c || !obj || e.group < 0) return;
    Group& g = groups_[size_t(e.group)];
    g.members.erase(
        std::remove_if(g.members.begin(), g.members.end(), [&](auto& m) { return m.Get() == c || !m.Get(); }),
        g.members.end());
    g.dirty = true;
    // With the group cleared and the collider's id on the new body, ColliderOf can now resolve
    // contacts with this piece.
    e.group = -1;
    e.body = OwnBody(e, *c, obj->transform()->lossyScale(), false, c->userId_);
    c->body_ = e.body;
    if (!e.body) return;
    world_->SetInWorld(e.body, obj->activeInHierarchy() && c->enabled());
}

void PhysicsModule::OnSceneUnloading(Scene& scene) {
    // Objects die with the scene; drop their merged meshes now rather than one by one.
    for (auto& g : groups_)
        if (GameObject* r = g.root.Get(); r && r->scene() == &scene) {
            for (auto& m : g.members)
                if (Collider* c = m.Get()) {
                    // Erasing the entry needs the id, so it is zeroed afterwards. The zero then
                    // makes the collider's own OnDestroy find no entry and do nothing.
                    EraseEntry(c->userId_);
                    c->userId_ = 0;
                    c->body_ = {};
                }
            g.members.clear();
            if (g.body) world_->DestroyBody(g.body);
            g.body = {};
            g.dirty = false;
        }
}

void PhysicsModule::Sync() {
    std::vector<Ref<GameObject>> pending;
    // Swapped out first, so objects queued while CreateFor runs wait for the next Sync instead of
    // changing the list being walked.
    pending.swap(pending_);
    std::set<const GameObject*> seen;  // membership only; the walk keeps activation order
    // An object hidden again before this point is dropped; OnObjectActivated queues it anew when
    // it comes back.
    for (auto& p : pending)
        if (GameObject* obj = p.Get(); obj && obj->activeInHierarchy() && seen.insert(obj).second) CreateFor(*obj);
    for (auto& g : groups_)
        if (g.dirty) Rebuild(g);
}

// e.center is already scaled but not yet rotated. A local centre (1, 0, 0) at scale 2 is stored as
// (2, 0, 0); with the object turned 90 degrees about y, the body sits at the object's position
// plus (0, 0, -2).
Pose PhysicsModule::BodyPose(const Entry& e) const {
    const Transform* t = e.object->transform();
    const Quat q = t->rotation();
    return {t->position() + q * e.center, q};
}

// Remembers the local pose the body now agrees with. PushPose takes any difference from it as a
// move made by code, so each sync in either direction must end here.
void PhysicsModule::Record(Entry& e) {
    const Transform* t = e.object->transform();
    e.lastPos = t->localPosition;
    e.lastRot = t->localRotation;
}

void PhysicsModule::CreateFor(GameObject& obj) {
    Rigidbody* rb = obj.GetComponent<Rigidbody>();
    std::vector<Collider*> colliders;
    for (Collider* c : AliveOf<Collider>(obj)) {
        // Skipping colliders that have an id lets an object be queued more than once without
        // getting duplicate bodies.
        if (c->userId_ || !c->enabled()) continue;
        if (std::string why = c->Problem(); !why.empty()) {
            Engine::Get().Log("physics: " + obj.Path() + ": " + why);
            continue;
        }
        colliders.push_back(c);
    }
    if (colliders.empty()) return;
    const Transform* t = obj.transform();
    const Vec3 scale = t->lossyScale();

    if (rb) {
        // Extra colliders keep an id of 0, so they come past here again on each activation and
        // must not lead to a second body.
        if (rb->body_) return;  // adopted, or made already; extra colliders are not simulated
        // One body per Rigidbody, shaped by its first solid collider.
        Collider* primary = colliders.front();
        for (Collider* c : colliders)
            if (!c->isTrigger) {
                primary = c;
                break;
            }
        Entry e;
        e.collider = primary;
        e.rb = rb;
        e.object = &obj;
        e.center = scale * primary->LocalCenter();
        BodyDesc d;
        d.shape = primary->MakeShape(scale);
        d.mass = rb->mass();
        d.kinematic = rb->isKinematic();
        d.trigger = primary->isTrigger;
        Pose p = BodyPose(e);
        d.position = p.position;
        d.rotation = p.rotation;
        d.centerOfMass = rb->centerOfMass;
        d.friction = primary->friction;
        d.linearDamping = rb->linearDamping;
        d.angularDamping = rb->angularDamping;
        if (rb->ccd) d.ccd = CcdFor(d.shape);
        d.userId = NewUserId();
        e.body = world_->CreateBody(d);
        if (!e.body) {
            Engine::Get().Log("physics: " + obj.Path() + ": " + world_->LastError());
            return;
        }
        // Speeds set before the body existed are applied now; from here on Rigidbody reads and
        // writes the body directly.
        world_->SetLinearVelocity(e.body, rb->pendingVelocity_);
        world_->SetAngularVelocity(e.body, rb->pendingAngular_);
        rb->body_ = e.body;
        primary->body_ = e.body;
        primary->userId_ = d.userId;
        Record(e);
        AddEntry(d.userId, std::move(e));
        return;
    }

    for (Collider* c : colliders) {
        Entry e;
        e.collider = c;
        e.object = &obj;
        e.center = scale * c->LocalCenter();
        const std::uint64_t id = NewUserId();
        if (!c->isTrigger) {
            // Still solids of one course become one mesh, so seams between pieces are smoothed.
            e.group = GroupFor(*obj.Root(), c->friction);
            groups_[size_t(e.group)].members.emplace_back(c);
            groups_[size_t(e.group)].dirty = true;
        } else {
            e.body = OwnBody(e, *c, scale, true, id);
            // Without an id the collider remains unregistered, so a later activation tries again.
            if (!e.body) continue;
            c->body_ = e.body;
        }
        c->userId_ = id;
        Record(e);
        AddEntry(id, std::move(e));
    }
}

// Friction belongs to the whole body, so pieces can share a mesh only if theirs is exactly equal.
int PhysicsModule::GroupFor(GameObject& root, float friction) {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].root.Get() == &root && groups_[i].friction == friction) return int(i);
    for (size_t i = 0; i < groups_.size(); ++i)
        if (!groups_[i].root.Get() && groups_[i].members.empty()) {
            groups_[i] = Group{Ref<GameObject>(&root), friction, {}, {}, true};
            return int(i);
        }
    // Entries refer to groups by index because growing the vector may move them; references to a
    // Group must not be held across this call.
    groups_.push_back(Group{Ref<GameObject>(&root), friction, {}, {}, true});
    return int(groups_.size() - 1);
}

// Builds the mesh from scratch out of the members that are enabled and visible. Hidden members
// stay in the list, so they come back with the next build after they are shown.
void PhysicsModule::Rebuild(Group& g) {
    g.dirty = false;
    if (g.body) world_->DestroyBody(g.body);
    g.body = {};
    TriangleMeshShape mesh;
    for (auto& m : g.members)
        if (Collider* c = m.Get(); c && c->enabled() && c->gameObject()->activeInHierarchy())
            c->AppendWorldTriangles(mesh);
    if (mesh.indices.empty()) return;
    BodyDesc d;
    d.shape = std::move(mesh);
    d.friction = g.friction;
    // Id 0 stands for no single collider, in line with EntryOf and ColliderOf.
    d.userId = 0;
    g.body = world_->CreateBody(d);
    if (!g.body) Engine::Get().Log("physics: merged course mesh: " + world_->LastError());
    for (auto& m : g.members)
        if (Collider* c = m.Get()) c->body_ = g.body;
}

void PhysicsModule::PrepareMeshesOf(GameObject& root, bool withEdges) {
    // Preparation can come in two calls for one root: the first, without edges, keeps its meshes,
    // and the second finishes them here without walking the objects again. The pieces must not
    // change in between, or the kept meshes no longer match what Rebuild will build.
    if (withEdges && treesOf_.Get() == &root) {
        for (const TriangleMeshShape& mesh : treeMeshes_) world_->PrepareMesh(mesh);
        treesOf_ = {};
        treeMeshes_.clear();
        return;
    }
    // The pieces in the order their activation would hand them to CreateFor, grouped as GroupFor
    // groups them (by friction, under one root), so the meshes come out triangle for triangle.
    std::vector<std::pair<float, TriangleMeshShape>> meshes;
    std::vector<GameObject*> open{&root};
    while (!open.empty()) {
        GameObject* obj = open.back();
        open.pop_back();
        if (obj != &root && !obj->activeSelf()) continue;  // the copy's root is switched on to play
        if (!obj->GetComponent<Rigidbody>())
            for (Collider* c : AliveOf<Collider>(*obj)) {
                // The same pieces CreateFor would put in a group: enabled, solid, without a
                // Problem, and on an object without a Rigidbody.
                if (!c->enabled() || c->isTrigger || !c->Problem().empty()) continue;
                auto it = std::find_if(meshes.begin(), meshes.end(), [&](auto& m) { return m.first == c->friction; });
                if (it == meshes.end()) it = meshes.insert(meshes.end(), {c->friction, {}});
                c->AppendWorldTriangles(it->second);
            }
        // Pushed in reverse because the last one pushed is taken first; children are thus visited
        // in their own order, each with its whole subtree before the next sibling.
        for (auto k = obj->children().rbegin(); k != obj->children().rend(); ++k) open.push_back(k->get());
    }
    // Only a call without edges leaves something to finish; the root is remembered so that another
    // root's meshes are never taken for its own.
    treesOf_ = withEdges ? Ref<GameObject>() : Ref<GameObject>(&root);
    treeMeshes_.clear();
    for (auto& [friction, mesh] : meshes) {
        if (mesh.indices.empty()) continue;
        world_->PrepareMesh(mesh, withEdges);
        if (!withEdges) treeMeshes_.push_back(std::move(mesh));
    }
}

// ------------------------------------------------------------------ adoption and teleports

void PhysicsModule::AdoptBody(Rigidbody& rb, BodyId body, std::uint64_t userId) {
    // Registers a body made elsewhere. `external` marks that its owner destroys it: Forget and
    // ReleaseBody drop the entry but leave the body in the world.
    GameObject& obj = *rb.gameObject();
    Entry e;
    e.rb = &rb;
    e.object = &obj;
    e.body = body;
    e.external = true;
    for (Collider* c : AliveOf<Collider>(obj))
        if (!c->isTrigger && !c->userId_) {
            e.collider = c;
            c->body_ = body;
            c->userId_ = userId;
            break;
        }
    rb.body_ = body;
    world_->SetKinematic(body, rb.isKinematic());
    Record(e);
    AddEntry(userId, std::move(e));
}

void PhysicsModule::ReleaseBody(Rigidbody& rb) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.rb.Get() == &rb && it->second.external) {
            if (Collider* c = it->second.collider.Get()) {
                c->body_ = {};
                c->userId_ = 0;
            }
            // Erasing ends the use of the iterator, so the loop has to stop here.
            EraseEntry(it->first);
            break;
        }
    rb.body_ = {};
}

// Expects the transform to hold the target pose already. Recording it keeps the next PushPose from
// treating the teleport as another move.
void PhysicsModule::TeleportToTransform(Rigidbody& rb) {
    for (auto& [id, e] : entries_)
        if (e.rb.Get() == &rb) {
            Pose p = BodyPose(e);
            world_->Teleport(e.body, p.position, p.rotation);
            Record(e);
            return;
        }
}

// Ends a collider's registration. A merged piece only leaves its group, as the other pieces still
// use the body; a body of its own is destroyed, and the Rigidbody's copy of the id is cleared with
// it.
void PhysicsModule::Forget(Collider& c) {
    Entry* e = EntryOf(c);
    if (!e) return;
    if (e->group >= 0) {
        Group& g = groups_[size_t(e->group)];
        g.members.erase(
            std::remove_if(g.members.begin(), g.members.end(), [&](auto& m) { return m.Get() == &c || !m.Get(); }),
            g.members.end());
        g.dirty = true;
    } else if (!e->external) {
        world_->DestroyBody(e->body);
        if (Rigidbody* rb = e->rb.Get()) rb->body_ = {};
    }
    EraseEntry(c.userId_);
    c.userId_ = 0;
    c.body_ = {};
}

void PhysicsModule::Forget(Rigidbody& rb) {
    for (auto& [id, e] : entries_)
        if (e.rb.Get() == &rb && !e.external)
            if (Collider* c = e.collider.Get()) {
                // Forget erases from the map being walked, so the function must return at once.
                Forget(*c);
                return;
            }
}

// Sync lets the ray meet objects activated and meshes dirtied since the last step. Poses written
// by code are not pushed here; they reach the world in the next step.
std::optional<RayHit> PhysicsModule::Raycast(const Vec3& from, const Vec3& to) {
    Sync();
    return world_->Raycast(from, to);
}

// ------------------------------------------------------------------ the step

void PhysicsModule::PushPose(Entry& e) {
    GameObject* obj = e.object.Get();
    if (!obj || !obj->activeInHierarchy()) return;
    const Transform* t = obj->transform();
    // Compares local values, so a parent's movement alone does not count as a move.
    const bool moved = t->localPosition != e.lastPos || t->localRotation != e.lastRot;
    // A still piece of a course mesh that code moves leaves the mesh and moves on its own.
    if (e.group >= 0 && moved) Separate(e);
    if (e.group >= 0 || !e.body) return;
    Rigidbody* rb = e.rb.Get();
    // A dynamic body is left to the simulation unless code wrote its transform; setting its pose
    // every step would override its motion.
    if (rb && !world_->IsKinematic(e.body)) {
        if (moved) {
            Pose p = BodyPose(e);
            world_->Teleport(e.body, p.position, p.rotation);
            Record(e);
        }
    } else if (moved || rb) {
        // A kinematic body is set every step, moved or not: its parent may have carried it along
        // without changing its local pose. A body without a Rigidbody is set only when it moved.
        Pose p = BodyPose(e);
        world_->SetPose(e.body, p.position, p.rotation);
        Record(e);
    }
}

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One NaN or infinity in the pose or in either speed is enough to fail.
bool FiniteState(const Pose& p, const glm::vec3& v, const glm::vec3& w) {
    return Finite(p.position) && Finite(v) && Finite(w) && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
           std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w);
}

}  // namespace

// A body whose state went to NaN or infinity would drag its object, and the camera on it, out of
// the world: it goes back, at rest, to the last pose its object had, and the log names it.
void PhysicsModule::RefuseNonFinite(Entry& e, GameObject& obj) {
    // The transform still holds the last good pose, because OnFixedStep checks the state before
    // writing it back.
    const Transform* t = obj.transform();
    const Vec3 back = t->position() + t->rotation() * e.center;
    Engine::Get().Log("physics: " + obj.Path() +
                      ": its body's position or speed is not finite; put back at rest where it was");
    world_->Teleport(e.body, back, t->rotation());
    world_->SetLinearVelocity(e.body, glm::vec3(0));
    world_->SetAngularVelocity(e.body, glm::vec3(0));
}

bool PhysicsModule::Unmoved(const Entry& e, const Pose& now) const {
    // Bit for bit: the same pose written again would give the same local values. Under a parent
    // they also depend on where the parent is, so those are always written.
    const Transform* t = e.object->transform();
    // Compares bytes, so 0 and -0 count as different, which `==` would not notice.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return e.written && !t->parent() && same(e.written->position, now.position) &&
           same(e.written->rotation, now.rotation) && same(t->localPosition.get(), e.lastPos) &&
           same(t->localRotation.get(), e.lastRot);
}

void PhysicsModule::OnFixedStep(double dt) {
    Sync();
    // Code-made changes first, in creation order: a moved dynamic body is teleported, kinematic
    // ones follow. Still colliders count only if their transform was written.
    std::vector<std::uint64_t>& visit = visit_;
    // Starts with every Rigidbody entry, then adds the colliders of objects whose transform was
    // written.
    visit.assign(bodies_.begin(), bodies_.end());
    if (!written_.empty()) {
        std::vector<Ref<GameObject>>& written = writtenNow_;
        written.swap(written_);  // both keep their room
        for (auto& w : written)
            if (GameObject* obj = w.Get())
                for (auto& comp : obj->components())
                    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->IsAlive() && c->userId_)
                        visit.push_back(c->userId_);
        written.clear();
        // Ids in ascending order make the visits independent of the order of the writes, and an
        // object written several times is pushed once.
        std::sort(visit.begin(), visit.end());
        visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
    }
    for (std::uint64_t id : visit) {
        auto it = entries_.find(id);
        if (it != entries_.end()) PushPose(it->second);
    }

    // A second pass after Sync's: PushPose may have separated pieces, and stepping before the
    // rebuild would leave them in both the mesh and their own body.
    for (auto& g : groups_)
        if (g.dirty) Rebuild(g);
    world_->Step(dt);

    for (std::uint64_t id : bodies_) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        Entry& e = it->second;
        // Kinematic bodies take their pose from the transform, so nothing is read back from them.
        if (!e.rb.Get() || !e.body || world_->IsKinematic(e.body) || !world_->IsInWorld(e.body)) continue;
        GameObject* obj = e.object.Get();
        if (!obj) continue;
        Pose p = world_->GetPose(e.body);
        if (!FiniteState(p, world_->LinearVelocity(e.body), world_->AngularVelocity(e.body))) {
            RefuseNonFinite(e, *obj);
            continue;
        }
        if (Unmoved(e, p)) continue;
        // Reverses BodyPose. A body at (0, 1, -2), turned 90 degrees about y with centre (2, 0,
        // 0), puts its object at (0, 1, 0).
        obj->transform()->SetPositionAndRotation(p.position - p.rotation * e.center, p.rotation);
        Record(e);
        e.written = p;
    }

    // Copy first: callbacks may create or destroy bodies.
    std::vector<TriggerEntry> entered = world_->TriggerEntries();
    for (const TriggerEntry& te : entered) {
        // Held as Refs because a callback may destroy either collider. Entries against a merged
        // mesh end here, as ColliderOf finds no collider for them.
        Ref<Collider> trig(ColliderOf(te.triggerUserId)), other(ColliderOf(te.otherUserId));
        if (!trig || !other) continue;
        // Both objects are told, the first collider's side before the other's, and each receives
        // the opposite collider.
        for (auto [self, them] : {std::pair{trig, other}, std::pair{other, trig}}) {
            GameObject* go = self ? self->gameObject() : nullptr;
            if (!go || !go->activeInHierarchy()) continue;
            // A copy of the list, so callbacks can add or remove components; ones added now are
            // not called for this entry.
            std::vector<Ref<Component>> comps;
            for (auto& c : go->components()) comps.emplace_back(c.get());
            // Checked again before each call, since the previous callback may have destroyed a
            // component or the other collider, or hidden the object.
            for (auto& c : comps)
                if (Component* comp = c.Get(); comp && them && go->activeInHierarchy()) comp->OnTriggerEnter(*them);
        }
        // Runs after the components' own callbacks, and only if both colliders survived them.
        if (onTriggerEntry && trig && other) onTriggerEntry(*trig, *other);
    }
}

}  // namespace sky
