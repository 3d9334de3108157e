// Vector maths: glm, plus the engine's Euler convention (z, then x, then y; degrees; [0, 360)).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// RGBA, 0..1 floats.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color FromBytes(int r, int g, int b, int a = 255) { return Color{r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);  // each angle in [0, 360)
// Rotation whose forward (+z) points along `forward`, keeping `up` as close to up as possible.
// A position and rotation relative to a parent (to the world for a root).
struct LocalPose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float WrapDegrees(float deg);  // into [0, 360)

}  // namespace sky
