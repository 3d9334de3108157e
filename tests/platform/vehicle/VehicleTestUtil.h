// A flat test ground, a car on it and a few measurements the vehicle tests share.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/vehicle/VehicleDynamics.h"

namespace sky::test {

constexpr double kStep = 0.02;
constexpr std::uint64_t kCarId = 42;

struct CaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& param) const {
    return param.param.name;
  }
};

// Height of the body's own up axis in world space: 1 when upright, 0 on its side, -1 upside down.
inline float UpY(const glm::quat& rotation) { return (rotation * glm::vec3(0, 1, 0)).y; }

// A long mesh floor of 50 m quads, like a course: x in -200..200, z in -200..1400.
inline BodyDesc FlatGround(glm::quat tilt = {1, 0, 0, 0}) {
  TriangleMeshShape mesh;
  const int nx = 8, nz = 32;
  for (int z = 0; z <= nz; ++z)
    for (int x = 0; x <= nx; ++x)
      mesh.vertices.push_back(tilt * glm::vec3(-200.0f + 50.0f * float(x), 0, -200.0f + 50.0f * float(z)));
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      // Vertices were pushed row by row along x, nine to a row, so i + row is the same x one quad
      // further in z.
      const auto i = std::uint32_t(z * (nx + 1) + x);
      const auto row = std::uint32_t(nx + 1);
      // Both triangles wind so that their normals point to +y before the tilt; keep this order if
      // the quad is split differently.
      mesh.indices.insert(mesh.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
  BodyDesc d;
  d.shape = mesh;
  d.friction = 0.9f;
  d.userId = 1;
  return d;
}

class CarFixture : public ::testing::Test {
 protected:
  void SetUp() override { world.CreateBody(FlatGround()); }

  VehicleDynamics& Spawn(glm::vec3 at = {0, 0, 0}, glm::quat rotation = {1, 0, 0, 0}) {
    std::string error;
    const float rest = VehicleDynamics::RestHeightFor(VehicleParams{});
    // The rest height is added along the car's own up axis, so at is the ground point even on a
    // tilted floor.
    car = VehicleDynamics::Create(world, VehicleParams{}, at + rotation * glm::vec3(0, rest, 0), rotation, kCarId,
                                  &error);
    EXPECT_TRUE(car) << error;
    return *car;
  }

  // Needs Spawn first, as car is null until then.
  void Drive(VehicleInput input, double seconds) {
    car->SetInput(input);
    // Adding 0.5 rounds to the nearest step count, so 1 s gives 50 steps despite floating-point
    // error.
    for (int i = 0; i < int(seconds / kStep + 0.5); ++i) world.Step(kStep);
  }

  // Declared before car so that the car is destroyed first, while its world still exists.
  PhysicsWorld world;
  std::unique_ptr<VehicleDynamics> car;
};

}  // namespace sky::test
