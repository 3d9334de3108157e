// Scene-side physics: Rigidbody and the colliders. The PhysicsModule turns them into bodies of
// its PhysicsWorld; these components only keep their settings and forward calls to the body.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace sky {

class Registry;
class PhysicsModule;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    float friction = 0.6f;

    // The Rigidbody on the same object, if any (without one the collider is static).
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    // Shape in the object's local space, scaled, and its offset from the object's origin.
    virtual ShapeDesc MakeShape(const Vec3& scale) const = 0;
    virtual Vec3 LocalCenter() const { return Vec3(0); }
    // Triangles of the surface in world space, for merging static pieces into one mesh.
    virtual void AppendWorldTriangles(TriangleMeshShape& out) const = 0;
    // Whether a world point lies inside the volume (box-like shapes; meshes use their bounds).
    virtual bool ContainsPoint(const Vec3& world) const = 0;
    // Empty when the collider's data makes a usable shape, else what is wrong (named by field).
    virtual std::string Problem() const { return {}; }

    BodyId body() const { return body_; }
    void OnEnable() override;   // one added to an active object joins at the next step
    void OnDisable() override;  // switched off or hidden: out of the world
    void OnDestroy() override;

private:
    friend class PhysicsModule;
    BodyId body_;
    std::uint64_t userId_ = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    ShapeDesc MakeShape(const Vec3& scale) const override;
    Vec3 LocalCenter() const override { return center; }
    void AppendWorldTriangles(TriangleMeshShape& out) const override;
    bool ContainsPoint(const Vec3& world) const override;
    static void reflect(Registry& r);
};

// "ramp": a wedge on y=0 rising along +z from 0 to size.y over size.z, width size.x.
// "bank": the same wedge rising along +x across size.x, length size.z.
// "box": a box of `size` centred on the origin. "custom": vertices and indices as given.
class MeshCollider : public Collider {
public:
    std::string shape = "box";
    Vec3 size{1, 1, 1};
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    bool convex = false;

    std::string GetShape() const { return shape; }
    void SetShape(std::string kind);  // throws FieldError for an unknown shape

    // Local triangles of the shape (unscaled), or an error naming the bad field.
    std::string LocalMesh(std::vector<Vec3>& verts, std::vector<std::uint32_t>& tris) const;
    ShapeDesc MakeShape(const Vec3& scale) const override;
    void AppendWorldTriangles(TriangleMeshShape& out) const override;
    bool ContainsPoint(const Vec3& world) const override;
    std::string Problem() const override;
    static void reflect(Registry& r);
};

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float m);  // above 0, finite
    float linearDamping = 0;
    float angularDamping = 0.05f;
    Vec3 centerOfMass{0, 0, 0};
    bool ccd = false;

    // Switching to kinematic stops the body; back to dynamic it starts at rest.
    bool isKinematic() const { return kinematic_; }
    void SetIsKinematic(bool on);
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 v);
    void AddForce(const Vec3& force);

    // Kinematic move for the next step (the body gets the implied velocity).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    // Position and rotation at once, stopped, forces and wheel state cleared.
    void Teleport(const Vec3& position, const Quat& rotation);

    BodyId body() const { return body_; }
    void OnDestroy() override;
    static void reflect(Registry& r);

private:
    friend class PhysicsModule;
    float mass_ = 1;
    bool kinematic_ = false;
    Vec3 pendingVelocity_{0}, pendingAngular_{0};
    BodyId body_;
};

void RegisterPhysicsTypes(Registry& r);

}  // namespace sky
