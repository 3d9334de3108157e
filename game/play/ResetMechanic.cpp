/*
 * Puts the player's car back on its reset point and counts the tries this costs. Start looks up
 * the main camera, the active vehicle and its rigidbody once, and ResetCheckPoint works from those
 * references. A reset ends in one of three ways: a level restart when there is no reset point, a
 * stopped clock and a panel when no tries are left, or a teleport that spends one try.
 */
#include "ResetMechanic.h"

#include <string>

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "game/play/GameManger.h"
#include "game/play/ReplayRecorder.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

sky::Ref<ResetMechanic> ResetMechanic::instance;

void ResetMechanic::Awake() { instance = this; }

void ResetMechanic::Start() {
  if (sky::Text* t = resetTriesText.Get()) t->text = std::to_string(resetTries);
  mainCam = sky::Camera::main();
  // The vehicle exists by now: LevelManager creates it at wake-up.
  if (sky::VehicleController* car = sky::VehicleController::activePlayer.Get()) {
    vehicle = car->gameObject();
    // Prefers the body the controller already holds and searches the car's own components only
    // when that reference is empty.
    vehicleRigidbody = car->rb ? car->rb : sky::Ref<sky::Rigidbody>(car->gameObject()->GetComponent<sky::Rigidbody>());
  }
}

namespace {

// The main camera's own chase component wins over a scene-wide search. The result can still be
// null, so callers test it.
sky::ChaseCamera* ChaseCameraOf(sky::Camera* cam) {
  if (cam)
    if (auto* c = cam->gameObject()->GetComponent<sky::ChaseCamera>()) return c;
  return sky::Engine::Get().FindObjectOfType<sky::ChaseCamera>();
}

}  // namespace

void ResetMechanic::ResetCheckPoint() {
  // Named so that it lives until the method returns, by whichever exit; an unnamed temporary would
  // end on this line.
  ReplayRecorder::Scope noted(ReplayAction::Reset);
  if (sky::ChaseCamera* chase = ChaseCameraOf(mainCam.Get())) chase->SetMode(sky::ChaseCamera::kFollow);
  GameManger* gm = GameManger::Agent.Get();
  if (gm)
    if (sky::GameObject* popUp = gm->ResetCheckpointPopUp.Get()) popUp->SetActive(false);

  sky::Transform* point = checkPtTransform.Get();
  // Tested before the tries, so a restart from here costs none.
  if (!point) {
    if (gm) gm->OnRestart_C();
    return;
  }
  // Checked before the count drops: from 15, the fifteenth reset leaves 0 and the sixteenth call
  // stops here.
  if (resetTries <= 0) {
    sky::Time::SetTimeScale(0);
    if (sky::GameObject* panel = checkPointResetPanel.Get()) panel->SetActive(true);
    return;
  }

  if (sky::GameObject* car = vehicle.Get()) {
    // Must run before the teleport, as it reads the car's old position. The offset follows world
    // axes: a car at (10, 2, 50) puts the camera at (10, 102, -15).
    if (sky::Camera* cam = mainCam.Get()) cam->transform()->SetPosition(car->transform()->position() + kCameraOffset);
    // Kinematic and straight back: the car stops dead before it is moved.
    if (sky::Rigidbody* rb = vehicleRigidbody.Get()) {
      rb->SetIsKinematic(true);
      rb->SetIsKinematic(false);
    }
    const sky::Vec3 p = point->position();
    const sky::Quat q = point->rotation();
    // Tries the controller first, then the bare body, and moves the transform directly only when
    // the car has neither.
    if (auto* controller = car->GetComponent<sky::VehicleController>())
      controller->Teleport(p, q);
    else if (sky::Rigidbody* rb = vehicleRigidbody.Get())
      rb->Teleport(p, q);
    else
      car->transform()->SetPositionAndRotation(p, q);
  }
  resetTries -= 1;
  if (sky::Text* t = resetTriesText.Get()) t->text = std::to_string(resetTries);
}

void ResetMechanic::reflect(sky::Registry& r) {
  r.type<ResetMechanic>("ResetMechanic")
      .field("checkPtTransform", &ResetMechanic::checkPtTransform)
      .field("mainCam", &ResetMechanic::mainCam)
      .field("vehicle", &ResetMechanic::vehicle)
      .field("vehicleRigidbody", &ResetMechanic::vehicleRigidbody)
      .field("resetTries", &ResetMechanic::resetTries)
      .field("resetTriesText", &ResetMechanic::resetTriesText)
      .field("resetButton", &ResetMechanic::resetButton)
      .field("checkPointSignal", &ResetMechanic::checkPointSignal)
      .field("checkPointSound", &ResetMechanic::checkPointSound)
      .field("checkPointResetPanel", &ResetMechanic::checkPointResetPanel)
      .op("ResetCheckPoint", &ResetMechanic::ResetCheckPoint);
  sky::RegisterStatic(r, "ResetMechanic.instance", &instance);
}
