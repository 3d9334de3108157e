// Transform: local pose relative to the parent object; the world pose is derived from it and kept
// until a local value of this object or of an ancestor changes, or the object changes parent.
#pragma once
#include "Component.h"
#include "Math.h"

namespace sky {

enum class Space { Self, World };

class Transform;

// One local pose value. It reads like the plain value; writing it (the only way to change it)
// tells the Transform, so no write can leave a stale world pose behind.
template <class T>
class LocalValue {
 public:
  // `part`: which of the world pose's three values (Transform::kPosition ...) it feeds.
  LocalValue(Transform* owner, const T& value, unsigned char part) : owner_(owner), value_(value), part_(part) {}
  LocalValue(const LocalValue&) = delete;
  LocalValue& operator=(const LocalValue& other) { return *this = other.value_; }
  LocalValue& operator=(const T& value);

  operator const T&() const { return get(); }
  const T& get() const;
  // glm's comparisons are templates and do not look through the conversion.
  friend bool operator==(const LocalValue& a, const T& b) { return a.value_ == b; }
  friend bool operator==(const LocalValue& a, const LocalValue& b) { return a.value_ == b.value_; }

 private:
  Transform* owner_;
  T value_;
  unsigned char part_;
};

class Transform : public Component {
 public:
  // Hears every write of a local value of one transform, so a system that must notice code
  // moving a few of many still objects need not compare them all each step.
  class Watcher {
   public:
    virtual void OnLocalWrite(Transform& t) = 0;

   protected:
    ~Watcher() = default;
  };
  // One watcher per transform; a copy of the object starts unwatched.
  void SetWatcher(Watcher* w) { watcher_ = w; }
  Watcher* watcher() const { return watcher_; }

  static constexpr unsigned char kPosition = 1, kRotation = 2, kScale = 4, kWhole = 7;

  LocalValue<Vec3> localPosition{this, Vec3(0, 0, 0), kPosition};
  LocalValue<Quat> localRotation{this, Quat(1, 0, 0, 0), kRotation};
  LocalValue<Vec3> localScale{this, Vec3(1, 1, 1), kScale};

  Transform* parent() const;

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation = QuatFromEuler(e); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  // Rotates by `degrees` about `axis`, in local space (Self) or world space.
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  // Turns forward toward `target`, keeping `worldUp` up.
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;

  // Forgets the world pose of this object and everything below it. Local writes and the tree
  // edits (a new parent, a detach) call it; nothing else needs to.
  void Invalidate();
  // A write of one local value: only that part of this object's own world pose is stale (a
  // sign that turns keeps its world position), everything below it wholly.
  void InvalidatePart(unsigned char part);

  // Turns the object about the vertical axis to face along `d` (its y ignored), as
  // SetRotation(angleAxis(atan2(d.x, d.z), up)) would, but only when its pose is next read or
  // written: a sign turned toward the camera every frame then costs only when it is drawn or
  // looked at. A later call replaces the turn not yet made. A watched transform (a collider's)
  // turns at once, so its watcher hears the write when it happens.
  void DeferHeading(const Vec3& d);
  // Makes a deferred turn now; the reads and writes of the pose call it themselves.
  void Settle() const {
    if (headingDue_) ApplyHeading();
  }

 private:
  void ApplyHeading() const;

  // Recomputes the stale parts of the world pose (all, or those in `parts`) through the parent
  // chain.
  void Refresh(unsigned char parts = kWhole) const;

  // The parts of the world pose out of date. Invariant: a transform with any part stale has
  // wholly stale descendants, so invalidation stops at the first stale one, and one with
  // nothing stale has fresh ancestors.
  Watcher* watcher_ = nullptr;
  mutable bool headingDue_ = false;
  mutable unsigned char stale_ = kWhole;
  Vec3 heading_{0, 0, 1};
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
};

template <class T>
const T& LocalValue<T>::get() const {
  if (part_ == Transform::kRotation) owner_->Settle();
  return value_;
}

template <class T>
LocalValue<T>& LocalValue<T>::operator=(const T& value) {
  if (part_ == Transform::kRotation) owner_->Settle();
  value_ = value;
  owner_->InvalidatePart(part_);
  if (Transform::Watcher* w = owner_->watcher()) w->OnLocalWrite(*owner_);
  return *this;
}

}  // namespace sky
