// RewindBuffer: the recorder's poses, one per physics step. Stored oldest first in two contiguous
// arrays so that recording and playback both work at the back (no shifting, O(1) per step);
// the newest-first view the game reads is index arithmetic on top.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

class RewindBuffer {
 public:
  // Bytes one recorded pose costs in the arrays (position + rotation, no padding).
  static constexpr size_t kBytesPerPose = sizeof(sky::Vec3) + sizeof(sky::Quat);

  void Record(const sky::Vec3& position, const sky::Quat& rotation) {
    Grow(positions_);
    Grow(rotations_);
    positions_.push_back(position);
    rotations_.push_back(rotation);
  }
  // A pose exists only where both lists still hold an entry.
  bool Empty() const { return positions_.empty() || rotations_.empty(); }
  size_t Size() const { return positions_.size() < rotations_.size() ? positions_.size() : rotations_.size(); }
  // Entry 0 is the newest pose.
  const sky::Vec3& Position(size_t newestFirst) const { return positions_[positions_.size() - 1 - newestFirst]; }
  const sky::Quat& Rotation(size_t newestFirst) const { return rotations_[rotations_.size() - 1 - newestFirst]; }
  // Removes entry 0 of both lists.
  void DropNewest() {
    if (!positions_.empty()) positions_.pop_back();
    if (!rotations_.empty()) rotations_.pop_back();
  }
  void Clear() {
    positions_.clear();
    rotations_.clear();
  }

  // Newest-first copies and replacements, for reflection and scripts.
  std::vector<sky::Vec3> PositionsNewestFirst() const { return {positions_.rbegin(), positions_.rend()}; }
  std::vector<sky::Quat> RotationsNewestFirst() const { return {rotations_.rbegin(), rotations_.rend()}; }
  void SetPositionsNewestFirst(const std::vector<sky::Vec3>& p) { positions_.assign(p.rbegin(), p.rend()); }
  void SetRotationsNewestFirst(const std::vector<sky::Quat>& q) { rotations_.assign(q.rbegin(), q.rend()); }

  size_t PositionCount() const { return positions_.size(); }
  // Bytes the two arrays hold, spare capacity included.
  size_t CapacityBytes() const {
    return positions_.capacity() * sizeof(sky::Vec3) + rotations_.capacity() * sizeof(sky::Quat);
  }
  size_t RotationCount() const { return rotations_.size(); }

 private:
  // Growth by an eighth (at least kMinGrowth poses) instead of the library's doubling: still O(1)
  // per pose on average, and from about 40 s of driving on the arrays hold at most 32 bytes per
  // pose, spare room included, where doubling could hold 56.
  static constexpr size_t kMinGrowth = 256;
  template <class T>
  static void Grow(std::vector<T>& v) {
    if (v.size() < v.capacity()) return;
    const size_t step = v.capacity() / 8 > kMinGrowth ? v.capacity() / 8 : kMinGrowth;
    v.reserve(v.capacity() + step);
  }

  std::vector<sky::Vec3> positions_;  // oldest first
  std::vector<sky::Quat> rotations_;  // oldest first
};
