// A two-checkpoint course in code: a long deck, checkpoints A and B, an obstacle, a finish and a
// slow-motion zone, the player car with its recorder, the main camera, the reset logic and
// (optionally) the level flow controller with its two reset pop-ups.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Services.h"
#include "engine/core/Engine.h"
#include "engine/media/Camera.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/App.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/play/CarCollisions.h"
#include "game/play/CheckPoints.h"
#include "game/play/GameManger.h"
#include "game/play/ResetMechanic.h"
#include "game/play/RewindButtonManager.h"
#include "game/play/RewindManager.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/SimApp.h"

namespace track {

class TrackScene : public ::testing::Test, protected skytest::SimApp {
 public:
  static constexpr int64_t kFrameNs = 20'000'000;  // one physics step per frame at scale 1

  TrackScene();
  ~TrackScene() override;

  // Set before Start().
  bool withGameManger = false;
  bool withRewindButton = false;
  std::function<void(sky::Scene&)> extra;

  void Start();
  void Frames(int n);
  void Seconds(double s) { Frames(int(s / 0.02 + 0.5)); }
  // Puts the car inside a trigger (stopped, rotation kept); the entry fires in the next step.
  void DriveInto(sky::GameObject* trigger);
  void Drive(float throttle, float steer = 0);
  int Count(const std::string& line) const;

  static sky::GameObject* Add(sky::Scene& s, const std::string& name, sky::Vec3 at, sky::GameObject* parent = nullptr);
  sky::Vec3 CarPos() const { return car->transform()->position(); }
  sky::Quat CarRot() const { return car->transform()->rotation(); }

  sky::PhysicsModule physics;  // outlives the engine's objects
  std::unique_ptr<sky::Engine> engine;
  std::vector<std::string> log;

  sky::VehicleController* car = nullptr;
  RewindManager* recorder = nullptr;
  sky::Camera* cam = nullptr;
  sky::ChaseCamera* chase = nullptr;
  ResetMechanic* resets = nullptr;
  sky::GameObject *checkpointA = nullptr, *checkpointB = nullptr, *obstacle = nullptr, *finish = nullptr,
                  *slowmo = nullptr, *other = nullptr;
  sky::GameObject *signal = nullptr, *panel = nullptr, *resetButton = nullptr;
  GameManger* gm = nullptr;
  sky::GameObject *resetPopUp = nullptr, *watchAdPopUp = nullptr;
  sky::GameObject* rewindButton = nullptr;
  RewindButtonManager* rewindManager = nullptr;
  sky::Text* rewindTriesText = nullptr;
  sky::Text* countdownText = nullptr;
  sky::Image* rewindImage = nullptr;
  sky::Rigidbody2D* rewindBody = nullptr;

 private:
  void Build(sky::Scene& s);
};

}  // namespace track
