// Small scene builders shared by the physics tests.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "engine/physics/PhysicsWorld.h"

namespace sky::test {

constexpr double kStep = 0.02;

inline BodyDesc Ground(std::uint64_t userId = 1) {
  BodyDesc d;
  // Half extents of 0.5 around a centre at y -0.5 put the top face at y 0, so a Crate lying on it
  // has its centre at y 0.5.
  d.shape = BoxShape{{50.0f, 0.5f, 50.0f}};
  d.position = {0.0f, -0.5f, 0.0f};
  d.userId = userId;
  return d;
}

inline BodyDesc Crate(glm::vec3 position, std::uint64_t userId, float mass = 10.0f) {
  BodyDesc d;
  d.shape = BoxShape{{0.5f, 0.5f, 0.5f}};
  d.mass = mass;
  d.position = position;
  d.userId = userId;
  return d;
}

inline BodyDesc TriggerBox(glm::vec3 position, glm::vec3 halfExtents, std::uint64_t userId) {
  BodyDesc d;
  d.shape = BoxShape{halfExtents};
  d.trigger = true;
  d.position = position;
  d.userId = userId;
  return d;
}

// Names table cases after their `name` field.
struct CaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& param) const {
    return param.param.name;
  }
};

inline void StepFor(PhysicsWorld& world, double seconds) {
  // Rounds to the nearest step, since the division may land just under a whole number: 0.5 s must
  // give 25 steps, not 24.
  const int steps = int(seconds / kStep + 0.5);
  for (int i = 0; i < steps; ++i) world.Step(kStep);
}

}  // namespace sky::test
