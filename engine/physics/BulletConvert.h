// glm <-> Bullet conversions shared by the physics world and the vehicle package.
#pragma once

#include <LinearMath/btTransform.h>

#include "engine/physics/PhysicsTypes.h"

namespace sky {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
// btQuaternion takes w last and glm's constructor takes it first, so the order changes here and
// again in FromBt; a mix-up would still compile.
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation) {
    // btTransform's constructor takes the rotation before the origin.
    return btTransform(ToBt(rotation), ToBt(position));
}
inline glm::vec3 FromBt(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat FromBt(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

}  // namespace sky
