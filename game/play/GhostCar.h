// GhostCar: the car of the level's best run, on an object of its own that carries copies of the
// vehicle's visual parts, painted translucent and without colliders, so it touches nothing and
// any front end can draw it. It takes one recorded pose per physics step of the player's run
// and leaves the course once its run reaches the finish.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/play/GhostCodec.h"

namespace sky {
class Registry;
}

class GhostCar : public sky::Component {
 public:
  // Alpha of the copied parts: the renderer blends them over the course.
  static constexpr float kAlpha = 0.4f;

  std::vector<GhostPose> poses;
  std::string kind = "best";  // "best", "rival" (an imported ghost), "bronze", "silver", "gold"
  int32_t shownPose = 0;
  bool arrived = false;  // showing its last pose: where its run reached the finish
  bool finished = false;

  // Built at the level's start from the player's car model, standing at the run's first pose;
  // with a tint, every part is painted in it (another driver's ghost), else in its own colour.
  static GhostCar* Create(const sky::GameObject& model, std::vector<GhostPose> poses, std::string kind = "best",
                          const sky::Color* tint = nullptr);
  // `run` (one pose per physics step, the last at its finish) driven again at another pace, so
  // that its finish falls at `seconds` (to the nearest step): the medal ghosts.
  static std::vector<GhostPose> Paced(const std::vector<GhostPose>& run, float seconds);
  // The pose after `stepsTaken` physics steps since the hand-over; past the last one the ghost
  // has finished and is hidden.
  void ShowAfterSteps(int64_t stepsTaken);

  static void reflect(sky::Registry& r);
};
