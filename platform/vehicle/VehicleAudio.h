// VehicleAudio: the car's own sounds. The engine note loops from the moment the player first has
// the car, its pitch and loudness following speed and throttle; touching down after a jump thumps
// as hard as the car came down; driving into an obstacle crashes.
#pragma once
#include "engine/core/Component.h"
#include "engine/media/AudioSource.h"

namespace sky {

class Collider;
class Registry;
class VehicleController;

class VehicleAudio : public Component {
 public:
  // Left empty, each is the AudioSource of the child named EngineSound, LandingSound, CrashSound.
  Ref<AudioSource> engineSound, landingSound, crashSound;
  float idlePitch = 0.6f;      // engine note pitch at rest
  float topPitch = 2.0f;       // at the car's top speed
  float throttlePitch = 0.2f;  // added while the throttle is held
  float idleVolume = 0.35f;
  float topVolume = 0.85f;
  float throttleVolume = 0.15f;
  float response = 8.0f;      // 1/s: how fast the note follows (the revs don't jump)
  float minAirTime = 0.3f;    // seconds off the ground before a touchdown is a landing
  float hardLanding = 10.0f;  // m/s coming down that plays the landing at full volume

  // What the engine note was last set to (kept for tests and the front end's meters).
  float enginePitch = 0.6f, engineVolume = 0.35f;

  // Where the engine note heads for at this speed and throttle.
  float TargetPitch(float speed, float throttle, float topSpeed) const;
  float TargetVolume(float speed, float throttle, float topSpeed) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  static void reflect(Registry& r);

 private:
  VehicleController* Car();
  Ref<VehicleController> car_;  // on this object; found once rather than every step
  bool started_ = false;
  float airTime_ = 0.0f;
  float fallSpeed_ = 0.0f;
};

}  // namespace sky
