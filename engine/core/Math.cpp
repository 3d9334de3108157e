/*
 * Converts between quaternions and Euler degrees and builds look rotations. Both Euler directions
 * rely on the same axis order, so changing it in one breaks the round trip.
 */
#include "Math.h"

#include <cmath>

namespace sky {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.f;
}

float WrapDegrees(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, which would fall
  // outside the range.
  if (r >= 360.f) r -= 360.f;
  return r;
}

Quat QuatFromEuler(const Vec3& d) {
  Quat qx = glm::angleAxis(d.x * kDeg, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 EulerFromQuat(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int r, int c) { return m[c][r]; };
  float sx = glm::clamp(-at(1, 2), -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // Near x = 90 or 270 degrees, y and z turn about the same axis, so z is fixed at 0 and y takes
  // the whole turn.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return Vec3(WrapDegrees(x / kDeg), WrapDegrees(y / kDeg), WrapDegrees(z / kDeg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) x = glm::cross(Vec3(0, 0, 1), z);  // looking straight up or down
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace sky
