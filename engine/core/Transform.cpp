#include "Transform.h"

#include "GameObject.h"

namespace sky {

Transform* Transform::parent() const {
  GameObject* go = gameObject();
  return go && go->parent() ? go->parent()->transform() : nullptr;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vec3& pos) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(pos) : pos;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation) : localRotation;
}

void Transform::SetRotation(const Quat& q) {
  const Transform* p = parent();
  localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& pos, const Quat& q) {
  SetPosition(pos);
  SetRotation(q);
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale : localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return position() + rotation() * (lossyScale() * local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 s = lossyScale();
  Vec3 d = glm::inverse(rotation()) * (world - position());
  return Vec3(s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0);
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation * r);
  else
    SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& euler, Space space) {
  Quat r = QuatFromEuler(euler);
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation * r);
  else
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

}  // namespace sky
