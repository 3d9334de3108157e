// ChaseCamera: on the main camera. Mode 0 follows behind the vehicle, 4 flies cinematic orbit
// shots around it (writing 4 again starts the next shot), 5 looks straight down on it. The camera
// eases from wherever it is toward its target in scaled time, so a placement made by code holds
// while the game is halted, and it is pulled in front of any ramp between it and the car. Behind
// the car it moves with the car and eases only its place relative to it, so the car keeps its
// size on screen at any speed; it rises while the car flies, so the landing comes into view, and
// stays above the deck. Over a kicker's run-up the course's CameraCue lifts it further and has it
// look ahead of the car, so the landing deck is on screen before take-off.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace sky {

class Registry;
class VehicleController;

// A box (centred on its object, along its axes) where the follow camera climbs `rise` metres more
// and aims `lookAhead` metres past the car along its heading. Courses put one over each kicker.
class CameraCue : public Component {
 public:
  Vec3 size{10, 10, 10};
  float rise = 0;
  float lookAhead = 0;

  bool Contains(const Vec3& world) const;
  // The enabled cue holding `world`, or none.
  static const CameraCue* At(const Vec3& world);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  static void reflect(Registry& r);

 private:
  static std::vector<CameraCue*>& Live();
};

class ChaseCamera : public Component {
 public:
  static constexpr int kFollow = 0, kCinematic = 4, kTop = 5;

  Ref<VehicleController> target;  // empty: the active player vehicle
  float distance = 9;
  float height = 3.5f;
  float lookHeight = 1.0f;
  float sharpness = 5;  // 1/s: how fast the camera closes on its target
  float topHeight = 45;
  float clearance = 0.4f;  // metres kept in front of a surface between car and camera
  float jumpRise = 4.0f;   // metres the follow camera climbs while the car is in the air
  float riseTime = 0.5f;   // seconds of flight until it has climbed all of it

  int mode() const { return mode_; }
  void SetMode(int m);
  int shot() const { return shot_; }
  // Where the camera wants to be now, already pulled in front of surfaces.
  Pose Desired() const;

  void LateUpdate() override;
  static void reflect(Registry& r);

 private:
  VehicleController* Car() const;
  int mode_ = kFollow;
  int shot_ = 0;
  float shotTime_ = 0;
  Vec3 heading_{0, 0, 1};
  float airTime_ = 0;
  float rise_ = 0;                    // how far it has climbed for the current flight
  float cueRise_ = 0, cueAhead_ = 0;  // eased toward the cue the car is in
  bool tracking_ = false;
  Vec3 lastCar_{0, 0, 0};
};

}  // namespace sky
