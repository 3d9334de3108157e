/*
 * Turns local poses into cached world poses by walking up the parent chain. A write marks parts of
 * the pose stale here and all of it below, and the next read of the world pose recomputes what it
 * needs. World setters convert their argument into the parent's space and write the local value,
 * so both kinds of write share one invalidation path. Const reads can therefore change the cache
 * and even make a deferred turn.
 */
#include "Transform.h"

#include <cmath>

#include "GameObject.h"

namespace sky {

Transform* Transform::parent() const {
  GameObject* go = gameObject();
  return go && go->parent() ? go->parent()->transform() : nullptr;
}

void Transform::Invalidate() {
  if (stale_ == kWhole) return;
  const bool below = stale_ == 0;  // otherwise everything below is stale already
  stale_ = kWhole;
  if (GameObject* go = gameObject(); go && below)
    for (const auto& child : go->children()) child->transform()->Invalidate();
}

// Children go wholly stale even for one part, since a child's position depends on its parent's
// position, rotation and scale.
void Transform::InvalidatePart(unsigned char part) {
  const bool below = stale_ == 0;
  stale_ |= part;
  if (GameObject* go = gameObject(); go && below)
    for (const auto& child : go->children()) child->transform()->Invalidate();
}

void Transform::DeferHeading(const Vec3& d) {
  heading_ = d;
  if (watcher_) {
    ApplyHeading();
    return;
  }
  // A turn still due means rotation has not been read since it was marked stale, so replacing
  // heading_ is enough.
  if (headingDue_) return;
  headingDue_ = true;
  InvalidatePart(kRotation);
}

void Transform::ApplyHeading() const {
  // Cleared first: SetRotation writes localRotation, and that write calls Settle, which would come
  // back here without end.
  headingDue_ = false;
  const_cast<Transform*>(this)->SetRotation(glm::angleAxis(std::atan2(heading_.x, heading_.z), Vec3(0, 1, 0)));
}

void Transform::Refresh(unsigned char parts) const {
  const unsigned char todo = stale_ & parts;
  if (!todo) return;
  // A deferred heading is made by the read of localRotation below.
  // The same expressions, in the same order, as composing the parent's pose on every read: a
  // cached pose is bit for bit the one computed afresh.
  if (const Transform* p = parent()) {
    // The whole parent is refreshed even for one part. Otherwise this object could have a fresh
    // part under a stale parent, and a later write above would stop before reaching it.
    p->Refresh();
    // Scale, then rotate, then move: local x 1 under an unrotated parent at x 10 with scale 2
    // lands at x 12.
    if (todo & kPosition)
      worldPosition_ = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * localPosition.get());
    if (todo & kRotation) worldRotation_ = glm::normalize(p->worldRotation_ * localRotation.get());
    if (todo & kScale) worldScale_ = p->worldScale_ * localScale.get();
  } else {
    if (todo & kPosition) worldPosition_ = localPosition;
    if (todo & kRotation) worldRotation_ = localRotation;
    if (todo & kScale) worldScale_ = localScale;
  }
  // Cleared last, because a heading made by the read above marks rotation stale again while this
  // runs.
  stale_ &= ~todo;
}

Vec3 Transform::position() const {
  Refresh(kPosition);
  return worldPosition_;
}

void Transform::SetPosition(const Vec3& pos) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(pos) : pos;
}

Quat Transform::rotation() const {
  Refresh(kRotation);
  return worldRotation_;
}

// World rotation is parent times local, so the inverse of the parent's goes on the left.
void Transform::SetRotation(const Quat& q) {
  const Transform* p = parent();
  localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

// Both are relative to the parent, so neither write affects the other; a watcher hears two writes.
void Transform::SetPositionAndRotation(const Vec3& pos, const Quat& q) {
  SetPosition(pos);
  SetRotation(q);
}

Vec3 Transform::lossyScale() const {
  Refresh(kScale);
  return worldScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Refresh();
  return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

// Undoes TransformPoint in reverse order. An axis with zero scale has no inverse and gives 0
// instead of a division by zero.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Refresh();
  const Vec3 s = worldScale_;
  const Vec3 d = glm::inverse(worldRotation_) * (world - worldPosition_);
  return Vec3(s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0);
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation.get() * r);
  else
    SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& euler, Space space) {
  Quat r = QuatFromEuler(euler);
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation.get() * r);
  else
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // A target at this very position gives no direction, so the rotation stays as it is.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

}  // namespace sky
