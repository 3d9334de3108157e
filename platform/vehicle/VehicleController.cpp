/*
 * Ties the player's car to the physics world and picks one source of input for each fixed step.
 * Awake builds the dynamics and hands their chassis to the Rigidbody; FixedUpdate then leaves an
 * input there, which the dynamics turn into forces during the physics sub-steps. DriveButtons and
 * ReadPlayerInput meet only in the static TouchDriveInput, so the buttons need no link to a car.
 * If the dynamics could not be built the component lives on without them, and methods test
 * dynamics_ before using it.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Facades.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/Button.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"

namespace sky {

Ref<VehicleController> VehicleController::activePlayer;
bool TouchDriveInput::accel = false;
bool TouchDriveInput::brake = false;
bool TouchDriveInput::left = false;
bool TouchDriveInput::right = false;
float TouchDriveInput::stickSteer = 0.0f;

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

void VehicleController::Awake() {
  // Set ahead of the early returns, so even a car without physics becomes the active one. The last
  // car to wake or be enabled wins.
  activePlayer = this;
  rb = gameObject()->GetComponent<Rigidbody>();
  PhysicsModule* physics = PhysicsModule::Find();
  if (!physics) return;
  if (!rb) {
    Engine::Get().Log("VehicleController on " + gameObject()->Path() + " needs a Rigidbody");
    return;
  }
  const VehicleParams& p = *this;
  // The same id marks the chassis and is passed to AdoptBody, so both sides name one body.
  const std::uint64_t id = physics->NewUserId();
  std::string error;
  dynamics_ =
      VehicleDynamics::Create(physics->world(), p, transform()->position(), transform()->rotation(), id, &error);
  if (!dynamics_) {
    const std::string& file = gameObject()->SourceFile();
    Engine::Get().Log("VehicleController on " + gameObject()->Path() + (file.empty() ? "" : " (" + file + ")") + ": " +
                      error);
    return;
  }
  physics->AdoptBody(*rb, dynamics_->Chassis(), id);
}

void VehicleController::OnEnable() {
  activePlayer = this;
  // The chassis is taken out of the world and put back rather than rebuilt; VehicleDynamics skips
  // its update while it is out.
  if (PhysicsModule* m = PhysicsModule::Find(); m && dynamics_) m->world().SetInWorld(dynamics_->Chassis(), true);
}

void VehicleController::OnDisable() {
  if (PhysicsModule* m = PhysicsModule::Find(); m && dynamics_) m->world().SetInWorld(dynamics_->Chassis(), false);
}

void VehicleController::OnDestroy() {
  // Another car may have taken over since, and it must keep the role.
  if (activePlayer.Get() == this) activePlayer = nullptr;
  PhysicsModule* m = PhysicsModule::Find();
  // The Rigidbody lets go before the dynamics are destroyed, because their destructor destroys the
  // chassis body.
  if (m && rb) m->ReleaseBody(*rb);
  // Without the module its world is gone already; the dynamics must not touch it.
  if (m)
    dynamics_.reset();
  else
    (void)dynamics_.release();
}

void VehicleController::EnableAutopilot(const RacingLine& line) { autopilot_ = std::make_unique<Autopilot>(line); }
void VehicleController::DisableAutopilot() { autopilot_.reset(); }

void VehicleController::Teleport(const Vec3& position, const Quat& rotation) {
  // Steering wound in before the jump would otherwise turn the car at its new place.
  ramp_.Reset();
  if (Rigidbody* body = rb.Get())
    body->Teleport(position, rotation);
  else
    transform()->SetPositionAndRotation(position, rotation);
}

// Keys, on-screen buttons and a stick all steer through the one ramp, so none is all or nothing.
VehicleInput VehicleController::ReadPlayerInput(float dt) {
  const Input& keys = Engine::Get().input();
  auto held = [&](const char* a, const char* b) { return keys.GetKey(a) || keys.GetKey(b); };
  const bool accel = held("Up", "W") || TouchDriveInput::accel;
  const bool brake = held("Down", "S") || TouchDriveInput::brake;
  const bool left = held("Left", "A") || TouchDriveInput::left;
  const bool right = held("Right", "D") || TouchDriveInput::right;
  VehicleInput in;
  // Both pedals together cancel to 0. The brake key is negative throttle, which the dynamics treat
  // as braking while the car rolls forward and as reverse once it is nearly still.
  in.throttle = float(accel) - float(brake);
  // A NaN here would spoil the whole sum, and the held keys would be lost with it.
  const float stick = std::isfinite(TouchDriveInput::stickSteer) ? TouchDriveInput::stickSteer : 0.0f;
  // Keys and stick add up: left held with the stick at 0.4 gives -1 + 0.4 = -0.6.
  ramp_.Step(std::clamp(float(right) - float(left) + stick, -1.0f, 1.0f), dt);
  in.steer = ramp_.Input(*this, Speed());
  return in;
}

void VehicleController::FixedUpdate() {
  if (!dynamics_) return;
  dynamics_->SetControlEnabled(controlEnabled);
  VehicleInput in;
  if (controlEnabled) {
    // Scripted input beats the autopilot, which beats the player.
    if (scripted_)
      in = *scripted_;
    else if (autopilot_)
      in = autopilot_->Drive(*dynamics_);
    else
      in = ReadPlayerInput(Time::deltaTime());
  } else {
    // When control comes back, steering starts from the centre.
    ramp_.Reset();
  }
  last_ = in;
  dynamics_->SetInput(in);
}

// A pointer to a base member has the base's type; the cast makes it a VehicleController member
// pointer, so inherited tuning registers like the car's own fields.
#define SKY_TUNING(name) \
  .field(#name, static_cast<decltype(VehicleParams::name) VehicleController::*>(&VehicleParams::name))

void VehicleController::reflect(Registry& r) {
  r.type<VehicleController>("VehicleController")
      .field("displayName", &VehicleController::displayName)
      .field("price", &VehicleController::price)
      .field("bodyColor", &VehicleController::bodyColor)
      .field("accentColor", &VehicleController::accentColor)
      .field("bodyShape", &VehicleController::bodyShape)
      .field("controlEnabled", &VehicleController::controlEnabled)
      .field("rb", &VehicleController::rb)
      // clang-format off
      SKY_TUNING(chassisHalfExtents) SKY_TUNING(mass).within(50, 50000) SKY_TUNING(centerOfMassOffset)
      SKY_TUNING(wheelRadius) SKY_TUNING(wheelWidth) SKY_TUNING(frontAxleZ) SKY_TUNING(rearAxleZ)
      SKY_TUNING(trackHalfWidth) SKY_TUNING(connectionHeight)
      SKY_TUNING(suspensionRestLength) SKY_TUNING(suspensionStiffness) SKY_TUNING(dampingCompression)
      SKY_TUNING(dampingRelaxation) SKY_TUNING(maxSuspensionTravel) SKY_TUNING(maxSuspensionForce)
      SKY_TUNING(antiRollStiffness) SKY_TUNING(frictionSlip) SKY_TUNING(rollInfluence)
      SKY_TUNING(maxEngineForce) SKY_TUNING(frontDriveShare) SKY_TUNING(maxBrakeForce)
      SKY_TUNING(rollingResistance) SKY_TUNING(dragCoefficient)
      SKY_TUNING(maxSteeringAngle) SKY_TUNING(steeringAtTopSpeed) SKY_TUNING(steeringSpeed)
      SKY_TUNING(downforceCoefficient) SKY_TUNING(airControlAccel) SKY_TUNING(airLevelingAccel)
      SKY_TUNING(airAngularDamping) SKY_TUNING(topSpeed) SKY_TUNING(reverseTopSpeed) SKY_TUNING(holdSpeed)
      SKY_TUNING(brakeWhenOff);
  // clang-format on
}

#undef SKY_TUNING

void DriveButtons::Update() {
  // A button hidden while pressed counts as released, so it cannot keep the car driving.
  auto held = [](const Ref<Button>& b) { return b && b->isPressed && b->gameObject()->activeInHierarchy(); };
  TouchDriveInput::accel = held(accelButton);
  TouchDriveInput::brake = held(brakeButton);
  TouchDriveInput::left = held(leftButton);
  TouchDriveInput::right = held(rightButton);
}

// Update no longer runs to release the buttons, so they are let go here. This centres the stick
// too.
void DriveButtons::OnDisable() { TouchDriveInput::Clear(); }

void DriveButtons::reflect(Registry& r) {
  r.type<DriveButtons>("DriveButtons")
      .field("accelButton", &DriveButtons::accelButton)
      .field("brakeButton", &DriveButtons::brakeButton)
      .field("leftButton", &DriveButtons::leftButton)
      .field("rightButton", &DriveButtons::rightButton);
}

}  // namespace sky
