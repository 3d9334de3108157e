// VehicleController: the player's car as a scene component, on VehicleDynamics. Takes its input
// from the runner's scripted drive, the autopilot, or the keyboard and on-screen buttons.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsComponents.h"
#include "platform/vehicle/SteeringRamp.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleParams.h"

namespace sky {

class Button;
class Registry;
class RacingLine;
class Autopilot;

// What the on-screen drive buttons hold down right now (filled by DriveButtons), and where a
// gamepad's stick points (-1 left .. 1 right, filled by the front end that reads one).
struct TouchDriveInput {
  static bool accel, brake, left, right;
  static float stickSteer;
  static void Clear() {
    accel = brake = left = right = false;
    stickSteer = 0.0f;
  }
};

class VehicleController : public Component, public VehicleParams {
 public:
  // The car the player drives: set when a vehicle wakes.
  static Ref<VehicleController> activePlayer;

  std::string displayName;
  int price = 0;
  Color bodyColor{0.8f, 0.1f, 0.1f, 1};
  Color accentColor{1, 1, 1, 1};
  std::string bodyShape = "sedan";
  // Off: input is ignored and the car coasts.
  bool controlEnabled = true;
  Ref<Rigidbody> rb;

  VehicleController();
  ~VehicleController() override;

  // Held until changed or cleared (the runner's `drive`).
  void SetScriptedInput(const VehicleInput& in) { scripted_ = in; }
  void ClearScriptedInput() { scripted_.reset(); }
  void EnableAutopilot(const RacingLine& line);
  void DisableAutopilot();
  Autopilot* autopilot() const { return autopilot_.get(); }
  // What the car was told in the last fixed step.
  const VehicleInput& LastInput() const { return last_; }
  // How far the player's keys, buttons or stick have wound the steering in.
  const SteeringRamp& steeringRamp() const { return ramp_; }

  // Position and rotation at once, stopped, wheels back on the ground.
  void Teleport(const Vec3& position, const Quat& rotation);
  VehicleDynamics* dynamics() const { return dynamics_.get(); }
  float Speed() const { return dynamics_ ? dynamics_->Speed() : 0.0f; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void reflect(Registry& r);

 private:
  VehicleInput ReadPlayerInput(float dt);

  std::unique_ptr<VehicleDynamics> dynamics_;
  std::unique_ptr<Autopilot> autopilot_;
  std::optional<VehicleInput> scripted_;
  VehicleInput last_;
  SteeringRamp ramp_;
};

// On the scene's ButtonsGUI: its four hold-to-drive buttons feed TouchDriveInput.
class DriveButtons : public Component {
 public:
  Ref<Button> accelButton, brakeButton, leftButton, rightButton;
  void Update() override;
  void OnDisable() override;
  static void reflect(Registry& r);
};

}  // namespace sky
