// Where a scripted drive ends, compared bit for bit between two runs.
#pragma once
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace track {

struct DriveOutcome {
  sky::Vec3 position;
  sky::Quat rotation;
  sky::Vec3 velocity;
  size_t poses = 0;
  int resetTries = 0;
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Both drives used one reset of fifteen and were still moving at the end.
inline void ExpectSameDrive(const DriveOutcome& first, const DriveOutcome& second) {
  EXPECT_TRUE(SameBits(first.position, second.position));
  EXPECT_TRUE(SameBits(first.rotation, second.rotation));
  EXPECT_TRUE(SameBits(first.velocity, second.velocity));
  EXPECT_EQ(first.poses, second.poses);
  EXPECT_EQ(first.resetTries, 14);
  EXPECT_EQ(second.resetTries, 14);
  EXPECT_GT(glm::length(first.velocity), 1.0f) << "the car was not driving at the end";
}

}  // namespace track
