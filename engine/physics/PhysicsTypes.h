// Plain data for the physics world: ids, shapes, body descriptions, query results.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <variant>
#include <vector>

namespace sky {

// Slot index + generation; generation 0 is the null id, so a default id never matches a body.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

struct BoxShape {
    glm::vec3 halfExtents{0.5f};
};

struct SphereShape {
    float radius = 0.5f;
};

struct ConvexHullShape {
    std::vector<glm::vec3> points;
};

// Static or kinematic only. Internal edges are smoothed so bodies do not bump on seams.
struct TriangleMeshShape {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

using ShapeDesc = std::variant<BoxShape, SphereShape, ConvexHullShape, TriangleMeshShape>;

// Continuous collision for fast bodies; zero threshold leaves it off.
struct CcdDesc {
    float motionThreshold = 0.0f;    // metres per sub-step before the sweep kicks in
    float sweptSphereRadius = 0.0f;  // should fit inside the shape
};

struct BodyDesc {
    ShapeDesc shape = BoxShape{};
    float mass = 0.0f;  // 0 = static
    bool kinematic = false;
    bool trigger = false;  // overlaps only, no contact response
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 centerOfMass{0.0f};  // local offset of the mass centre (dynamic bodies)
    float friction = 0.5f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    CcdDesc ccd;
    bool inWorld = true;
    std::uint64_t userId = 0;
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float fraction = 0.0f;  // 0 at `from`, 1 at `to`
    std::uint64_t userId = 0;
    BodyId body;
};

struct TriggerEntry {
    std::uint64_t triggerUserId = 0;
    std::uint64_t otherUserId = 0;
    BodyId trigger;
    BodyId other;
};

}  // namespace sky
