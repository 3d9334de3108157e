// A car on Bullet's raycast vehicle: chassis body in a PhysicsWorld, four ray wheels, the
// engine/brake/steering model and the stability aids (brake hold, anti-roll, air damping).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleParams.h"

class btRaycastVehicle;

namespace sky {

class VehicleDynamics {
 public:
  static constexpr int kWheelCount = 4;  // front left, front right, rear left, rear right

  // Null with `error` filled when the tuning is unusable. Destroy the vehicle before its world.
  static std::unique_ptr<VehicleDynamics> Create(PhysicsWorld& world, const VehicleParams& params,
                                                 const glm::vec3& position, const glm::quat& rotation,
                                                 std::uint64_t userId, std::string* error = nullptr);
  ~VehicleDynamics();
  VehicleDynamics(const VehicleDynamics&) = delete;
  VehicleDynamics& operator=(const VehicleDynamics&) = delete;

  void SetInput(const VehicleInput& input);
  const VehicleInput& Input() const { return input_; }
  // Off: input is ignored, no engine, steering returns to centre; the car coasts, or brakes as
  // hard as its brakeWhenOff says.
  void SetControlEnabled(bool enabled) { controlEnabled_ = enabled; }
  bool ControlEnabled() const { return controlEnabled_; }

  // Same as PhysicsWorld::Teleport on the chassis: pose, stopped, wheels reset onto the ground.
  void Teleport(const glm::vec3& position, const glm::quat& rotation);

  BodyId Chassis() const { return chassis_; }
  const VehicleParams& Params() const { return params_; }
  float Speed() const;  // m/s, negative when rolling backwards
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 Velocity() const;
  int WheelContactCount() const;
  float SteeringAngle() const { return steering_; }  // radians, positive = right
  // Wheel centre and orientation; the wheel spins about its local x axis.
  Pose WheelPose(int wheel) const;
  // Height of the chassis origin above flat ground once settled, for placing the car.
  float RestHeight() const { return RestHeightFor(params_); }
  static float RestHeightFor(const VehicleParams& params);

 private:
  class Action;
  class Raycaster;

  VehicleDynamics(PhysicsWorld& world, const VehicleParams& params);
  void Build(const glm::vec3& position, const glm::quat& rotation, std::uint64_t userId);
  void ResetWheels();
  void Update(float dt);
  void ApplyControls(float dt, float speed);
  void ApplyAids(float dt);

  PhysicsWorld& world_;
  VehicleParams params_;
  BodyId chassis_;
  std::unique_ptr<Raycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  std::unique_ptr<Action> action_;
  VehicleInput input_;
  bool controlEnabled_ = true;
  float steering_ = 0.0f;
  float restTime_ = 0.0f;  // how long the car has been still with no input
};

}  // namespace sky
