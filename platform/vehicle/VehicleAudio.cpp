/*
 * Turns the car's state into three sounds. Awake fills unset sources from named children and Start
 * seeds the smoothed pitch and volume. Update eases both towards targets built from speed and
 * throttle, while FixedUpdate times each spell without wheel contact and plays the landing once a
 * wheel is down again. Both get the controller through Car() and do nothing while it is missing.
 */
#include "platform/vehicle/VehicleAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Facades.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsComponents.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

VehicleController* VehicleAudio::Car() {
  // An empty reference is looked up again on the next call, so a controller that appears later is
  // still found.
  if (!car_) car_ = gameObject()->GetComponent<VehicleController>();
  return car_.Get();
}

float VehicleAudio::TargetPitch(float speed, float throttle, float topSpeed) const {
  // Reversing raises the note too, since the sign of the speed is dropped. The floor of 1 keeps a
  // zero top speed from dividing by zero.
  const float revs = std::clamp(std::abs(speed) / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
  // With the default tuning, half of top speed and full throttle give 0.6 + 1.4 * 0.5 + 0.2 = 1.5.
  return idlePitch + (topPitch - idlePitch) * revs + throttlePitch * std::clamp(throttle, 0.0f, 1.0f);
}

float VehicleAudio::TargetVolume(float speed, float throttle, float topSpeed) const {
  const float revs = std::clamp(std::abs(speed) / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
  return std::clamp(idleVolume + (topVolume - idleVolume) * revs + throttleVolume * std::clamp(throttle, 0.0f, 1.0f),
                    0.0f, 1.0f);
}

void VehicleAudio::Awake() {
  auto child = [&](Ref<AudioSource>& source, const char* name) {
    // A source that is already set wins over the child of that name.
    if (source) return;
    if (GameObject* g = gameObject()->FindChild(name)) source = g->GetComponent<AudioSource>();
  };
  child(engineSound, "EngineSound");
  child(landingSound, "LandingSound");
  child(crashSound, "CrashSound");
}

void VehicleAudio::Start() {
  enginePitch = idlePitch;
  engineVolume = idleVolume;
}

void VehicleAudio::Update() {
  VehicleController* car = Car();
  AudioSource* note = engineSound.Get();
  if (!car || !note) return;
  // The engine starts when the player first gets the car (after the level's countdown).
  if (!started_ && car->controlEnabled) {
    // Latched for good: losing control later neither stops the note nor starts it again.
    started_ = true;
    note->loop = true;
    note->Play();
  }
  if (!started_) return;
  const float throttle = car->controlEnabled ? car->LastInput().throttle : 0.0f;
  // Exponential easing, so the note follows at the same pace at any frame rate: response 8 at 1/60
  // s closes about 12% of the gap per frame. Unscaled time keeps it independent of the game's time
  // scale.
  const float k = 1.0f - std::exp(-response * Time::unscaledDeltaTime());
  enginePitch += (TargetPitch(car->Speed(), throttle, car->topSpeed) - enginePitch) * k;
  engineVolume += (TargetVolume(car->Speed(), throttle, car->topSpeed) - engineVolume) * k;
  note->SetPitch(enginePitch);
  note->SetVolume(engineVolume);
}

void VehicleAudio::FixedUpdate() {
  VehicleController* car = Car();
  if (!car || !car->dynamics()) return;
  if (car->rb && car->rb->isKinematic()) {  // played back by the rewind: no landings
    airTime_ = 0.0f;
    return;
  }
  const VehicleDynamics& d = *car->dynamics();
  if (d.WheelContactCount() == 0) {
    airTime_ += Time::deltaTime();
    // Overwritten on each airborne step, so at touchdown it still holds the last speed before
    // contact, not the speed the ground has already taken away.
    fallSpeed_ = std::max(0.0f, -d.Velocity().y);
    return;
  }
  if (airTime_ >= minAirTime)
    if (AudioSource* thump = landingSound.Get()) {
      // With hardLanding at 10, coming down at 5 m/s plays at 0.5; gentle landings stay audible at
      // 0.2.
      thump->SetVolume(std::clamp(fallSpeed_ / std::max(hardLanding, 0.1f), 0.2f, 1.0f));
      thump->Play();
    }
  airTime_ = 0.0f;
}

void VehicleAudio::OnTriggerEnter(Collider& other) {
  if (other.tag() == "Obstacle")
    if (AudioSource* bang = crashSound.Get()) bang->Play();
}

void VehicleAudio::reflect(Registry& r) {
  r.type<VehicleAudio>("VehicleAudio")
      .field("engineSound", &VehicleAudio::engineSound)
      .field("landingSound", &VehicleAudio::landingSound)
      .field("crashSound", &VehicleAudio::crashSound)
      .field("idlePitch", &VehicleAudio::idlePitch)
      .field("topPitch", &VehicleAudio::topPitch)
      .field("throttlePitch", &VehicleAudio::throttlePitch)
      .field("idleVolume", &VehicleAudio::idleVolume)
      .field("topVolume", &VehicleAudio::topVolume)
      .field("throttleVolume", &VehicleAudio::throttleVolume)
      .field("response", &VehicleAudio::response)
      .field("minAirTime", &VehicleAudio::minAirTime)
      .field("hardLanding", &VehicleAudio::hardLanding)
      .field("enginePitch", &VehicleAudio::enginePitch)
      .field("engineVolume", &VehicleAudio::engineVolume);
}

}  // namespace sky
