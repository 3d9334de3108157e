/*
 * Builds collider geometry and passes Rigidbody calls on to the simulated body. A collider offers
 * its shape in two ways: MakeShape gives a scaled local shape for a body of its own, and
 * AppendWorldTriangles adds world-space triangles to a mesh shared with other pieces. The
 * PhysicsModule fills in userId_ and body_ when it registers a component; until then velocities
 * wait in the pending fields and forces have no effect. With no module running, calls reach no
 * further than the component's own fields and its transform.
 */
#include "engine/physics/PhysicsComponents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsModule.h"

namespace sky {

namespace {

// Bit 0 of a corner's number picks the side in x, bit 1 in y and bit 2 in z, so corner 5 (binary
// 101) is +x, -y, +z; the face table relies on this numbering. `base` shifts it past vertices
// already in `v`: with 8 there, face {0, 2, 3} is stored as 8, 10, 11.
void AppendBox(const Vec3& c, const Vec3& half, std::vector<Vec3>& v, std::vector<std::uint32_t>& t) {
    const auto base = std::uint32_t(v.size());
    for (int i = 0; i < 8; ++i)
        v.push_back(c + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z));
    // Outward winding per face.
    const std::uint32_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                        {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (auto& f : faces) t.insert(t.end(), {base + f[0], base + f[1], base + f[2]});
}

// Wedge: `up` is the axis the slope rises along (z for a ramp, x for a bank).
void AppendWedge(const Vec3& size, bool alongX, std::vector<Vec3>& v, std::vector<std::uint32_t>& t) {
    // The wedge is centred in x and z but stands on y=0: size (4, 1, 10) spans -2..2 in x, 0..1 in
    // y and -5..5 in z.
    const auto base = std::uint32_t(v.size());
    const float hx = size.x * 0.5f, hz = size.z * 0.5f, h = size.y;
    if (!alongX) {
        // 0..3 bottom, 4..5 top edge at the high end (+z).
        v.insert(v.end(), {{-hx, 0, -hz}, {hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {-hx, h, hz}, {hx, h, hz}});
    } else {
        // Each number keeps its role from the ramp (0 and 1 the low edge, 2 and 3 the foot of the
        // high end, 4 and 5 its top), so one triangle table serves both.
        v.insert(v.end(), {{-hx, 0, hz}, {-hx, 0, -hz}, {hx, 0, hz}, {hx, 0, -hz}, {hx, h, hz}, {hx, h, -hz}});
    }
    const std::uint32_t tris[8][3] = {{0, 2, 3}, {0, 3, 1},   // bottom
                                      {0, 1, 5}, {0, 5, 4},   // slope
                                      {2, 4, 5}, {2, 5, 3},   // high end
                                      {0, 4, 2}, {1, 3, 5}};  // sides
    for (auto& f : tris) t.insert(t.end(), {base + f[0], base + f[1], base + f[2]});
}

Vec3 AbsScale(const Vec3& s) { return Vec3(std::abs(s.x), std::abs(s.y), std::abs(s.z)); }

// Object-space point of a world point, unscaled.
Vec3 ToLocal(const Transform& t, const Vec3& world) {
    // Undoes ToWorld's steps in reverse: move, turn, then scale. With the object at x=10,
    // unrotated and scaled by 2, world x=13 becomes 1.5. The lower limit on the scale keeps an
    // axis flattened to zero from dividing by zero.
    return glm::inverse(t.rotation()) * (world - t.position()) / glm::max(AbsScale(t.lossyScale()), Vec3(1e-6f));
}

// Appends rather than replaces, so colliders can add to the same mesh one after another; `base`
// keeps each one's indices on its own vertices.
void ToWorld(const Transform& t, const std::vector<Vec3>& local, std::vector<std::uint32_t>& tris,
             TriangleMeshShape& out) {
    const auto base = std::uint32_t(out.vertices.size());
    const Vec3 p = t.position(), s = t.lossyScale();
    const Quat q = t.rotation();
    for (const Vec3& v : local) out.vertices.push_back(p + q * (s * v));
    for (std::uint32_t i : tris) out.indices.push_back(base + i);
}

// Looked up at each call instead of stored, so a component holds no pointer to a module that may
// be gone. Callers must handle null.
PhysicsModule* Module() { return PhysicsModule::Find(); }

}  // namespace

// ------------------------------------------------------------------ Collider

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr;
}

const std::string& Collider::tag() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none = "Untagged";
    return gameObject() ? gameObject()->tag : none;
}

void Collider::OnEnable() {
    PhysicsModule* m = Module();
    if (!m) return;
    // An id of 0 means the module has no entry for this collider yet, so its object is queued for
    // creation; otherwise the existing entry is switched back on.
    if (!userId_)
        m->Enqueue(*gameObject());
    else
        m->OnColliderToggled(*this, true);
}

void Collider::OnDisable() {
    if (PhysicsModule* m = Module(); m && userId_) m->OnColliderToggled(*this, false);
}

void Collider::OnDestroy() {
    if (PhysicsModule* m = Module()) m->Forget(*this);
}

// The centre is left out here; it reaches the body through LocalCenter. The absolute value keeps a
// mirrored scale from giving negative extents: size (2, 1, 4) at scale (1, -1, 0.5) gives halves
// (1, 0.5, 1).
ShapeDesc BoxCollider::MakeShape(const Vec3& scale) const { return BoxShape{AbsScale(size * scale) * 0.5f}; }

void BoxCollider::AppendWorldTriangles(TriangleMeshShape& out) const {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    // The size stays unscaled because ToWorld applies the object's scale; scaling here too would
    // count it twice.
    AppendBox(center, AbsScale(size) * 0.5f, v, t);
    ToWorld(*transform(), v, t, out);
}

bool BoxCollider::ContainsPoint(const Vec3& world) const {
    Vec3 d = glm::abs(ToLocal(*transform(), world) - center);
    Vec3 h = AbsScale(size) * 0.5f;
    // Points exactly on a face count as inside.
    return d.x <= h.x && d.y <= h.y && d.z <= h.z;
}

void BoxCollider::reflect(Registry& r) {
    r.type<BoxCollider>("BoxCollider")
        .inherits<Collider>()
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
}

// Refused at load: a misspelt shape would otherwise leave a ramp with no collider and a car
// falling through it.
void MeshCollider::SetShape(std::string kind) {
    if (kind != "ramp" && kind != "bank" && kind != "box" && kind != "custom")
        throw FieldError("unknown shape '" + kind + "' (ramp, box, bank or custom)");
    shape = std::move(kind);
}

// Callers pass empty vectors: the built-in shapes append to `verts`, while "custom" replaces it.
std::string MeshCollider::LocalMesh(std::vector<Vec3>& verts, std::vector<std::uint32_t>& tris) const {
    if (shape == "ramp" || shape == "bank") {
        AppendWedge(AbsScale(size), shape == "bank", verts, tris);
    } else if (shape == "box") {
        AppendBox(Vec3(0), AbsScale(size) * 0.5f, verts, tris);
    } else if (shape == "custom") {
        // All indices are checked before anything is written, so an error leaves both outputs as
        // they came in. An empty list passes here and is caught by Problem.
        if (indices.size() % 3 != 0) return "indices: needs three per triangle";
        for (int i : indices)
            if (i < 0 || size_t(i) >= vertices.size()) return "indices: " + std::to_string(i) + " is not a vertex";
        verts = vertices;
        for (int i : indices) tris.push_back(std::uint32_t(i));
    } else {
        // SetShape refuses such names, but `shape` is a public field and can be written directly.
        return "shape: unknown shape '" + shape + "' (ramp, box, bank or custom)";
    }
    return {};
}

// LocalMesh's error is dropped here; CreateFor asks Problem first and skips a collider that
// reports one. The scale goes into the vertices because the body itself is given only a position
// and a rotation.
ShapeDesc MeshCollider::MakeShape(const Vec3& scale) const {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    LocalMesh(v, t);
    for (Vec3& p : v) p *= scale;
    // Bodies that move need a convex shape; Bullet's triangle meshes only suit still ones.
    if (convex || isTrigger || attachedRigidbody()) return ConvexHullShape{v};
    return TriangleMeshShape{v, t};
}

void MeshCollider::AppendWorldTriangles(TriangleMeshShape& out) const {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    LocalMesh(v, t);
    ToWorld(*transform(), v, t, out);
}

// Tests the bounding box in local space, not the surface. For a ramp of size (4, 1, 10) the point
// (0, 0.9, -4) counts as inside, though the slope is only 0.1 high there.
bool MeshCollider::ContainsPoint(const Vec3& world) const {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    LocalMesh(v, t);
    if (v.empty()) return false;
    Vec3 lo(v[0]), hi(v[0]);
    for (const Vec3& p : v) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Vec3 l = ToLocal(*transform(), world);
    return l.x >= lo.x && l.y >= lo.y && l.z >= lo.z && l.x <= hi.x && l.y <= hi.y && l.z <= hi.z;
}

std::string MeshCollider::Problem() const {
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    std::string why = LocalMesh(v, t);
    // Catches a custom shape with no indices, which is well formed but would give an empty mesh.
    if (why.empty() && t.empty()) why = "vertices: no triangles";
    return why.empty() ? why : "MeshCollider." + why;
}

void MeshCollider::reflect(Registry& r) {
    r.type<MeshCollider>("MeshCollider")
        .inherits<Collider>()
        .property("shape", &MeshCollider::GetShape, &MeshCollider::SetShape)
        .field("size", &MeshCollider::size)
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices)
        .field("convex", &MeshCollider::convex);
}

// ------------------------------------------------------------------ Rigidbody

void Rigidbody::SetIsKinematic(bool on) {
    // Kept even without a body, since CreateFor and AdoptBody read it when one arrives.
    kinematic_ = on;
    if (PhysicsModule* m = Module(); m && body_) m->world().SetKinematic(body_, on);
}

// The body holds the true value once it exists; before that, this returns what CreateFor will give
// the new body.
Vec3 Rigidbody::velocity() const {
    if (PhysicsModule* m = Module(); m && body_) return m->world().LinearVelocity(body_);
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (PhysicsModule* m = Module(); m && body_)
        m->world().SetLinearVelocity(body_, v);
    else
        pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    if (PhysicsModule* m = Module(); m && body_) return m->world().AngularVelocity(body_);
    return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(Vec3 v) {
    if (PhysicsModule* m = Module(); m && body_)
        m->world().SetAngularVelocity(body_, v);
    else
        pendingAngular_ = v;
}

void Rigidbody::AddForce(const Vec3& force) {
    if (PhysicsModule* m = Module(); m && body_) m->world().ApplyForce(body_, force);
}

// Only the transform is written. PushPose finds the change in the next step and moves a kinematic
// body along; a dynamic one is teleported.
void Rigidbody::MovePosition(const Vec3& position) { transform()->SetPosition(position); }

void Rigidbody::MoveRotation(const Quat& rotation) { transform()->SetRotation(rotation); }

void Rigidbody::Teleport(const Vec3& position, const Quat& rotation) {
    // The transform must be written first, because TeleportToTransform reads the body's new pose
    // from it.
    transform()->SetPositionAndRotation(position, rotation);
    pendingVelocity_ = pendingAngular_ = Vec3(0);
    if (PhysicsModule* m = Module(); m && body_) m->TeleportToTransform(*this);
}

void Rigidbody::OnDestroy() {
    if (PhysicsModule* m = Module()) m->Forget(*this);
}

void Rigidbody::SetMass(float m) {
    // The finite check also stops NaN, for which `m <= 0` is false.
    if (!std::isfinite(m) || m <= 0) throw FieldError("mass must be above 0 (got " + std::to_string(m) + ")");
    mass_ = m;
}

void Rigidbody::reflect(Registry& r) {
    // Values with a setter are properties, so loading runs the same checks and routing as code
    // does; a velocity loaded before the body exists lands in the pending field.
    r.type<Rigidbody>("Rigidbody")
        .property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .field("linearDamping", &Rigidbody::linearDamping)
        .field("angularDamping", &Rigidbody::angularDamping)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .field("ccd", &Rigidbody::ccd)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

void RegisterPhysicsTypes(Registry& r) {
    r.type<Collider>("Collider").field("isTrigger", &Collider::isTrigger).field("friction", &Collider::friction);
    BoxCollider::reflect(r);
    MeshCollider::reflect(r);
    Rigidbody::reflect(r);
}

}  // namespace sky
