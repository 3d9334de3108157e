/*
 * Adds the physics and vehicle types to the given registry on every call, but the statics only
 * once per process.
 */
#include "platform/vehicle/VehicleTypes.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsComponents.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

void RegisterVehicleTypes(Registry& r) {
  RegisterPhysicsTypes(r);
  VehicleController::reflect(r);
  DriveButtons::reflect(r);
  ChaseCamera::reflect(r);
  CameraCue::reflect(r);
  VehicleAudio::reflect(r);
  RacingLine::reflect(r);
  static bool staticsDone = false;  // a second registration would take current values as resets
  // The flag belongs to the process, not the registry: a second Registry passed in gets the types
  // but neither activePlayer nor the touch input reset.
  if (!staticsDone) {
    staticsDone = true;
    RegisterStatic(r, "VehicleController.activePlayer", &VehicleController::activePlayer);
    r.AddStaticReset([] { TouchDriveInput::Clear(); });
  }
}

}  // namespace sky
