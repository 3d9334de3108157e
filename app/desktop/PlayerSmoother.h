// Smooths the player car between fixed steps: the physics steps at 50 per second, the screen
// shows 60 or more, so the car is drawn where it is between its last two steps.
#pragma once
#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

#include "app/desktop/SceneDraw.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::desktop {

// Keeps the player car's pose at the last two fixed steps and how far the scaled clock has run
// past the last one, so the car can be drawn between steps (slow motion steps only every few frames).
class PlayerSmoother : public EngineModule {
 public:
  explicit PlayerSmoother(Engine& engine) : engine_(engine) {}

  void OnFixedStep(double) override {
    ++stepsThisFrame_;
    VehicleController* car = VehicleController::activePlayer.Get();
    if (!car) {
      valid_ = false;
      return;
    }
    Pose now{car->transform()->position(), car->transform()->rotation()};
    prev_ = (valid_ && car == car_.Get()) ? cur_ : now;
    cur_ = now;
    car_ = Ref<VehicleController>(car);
    valid_ = true;
  }

  // After each frame: mirrors the engine's accumulator (gains the frame's scaled time, capped,
  // loses a step per fixed step). Returns the frame's fixed step count.
  int EndFrame() {
    int64_t gained = std::min(engine_.DeltaNs(), Engine::kMaxDeltaNs);
    accNs_ = std::max<int64_t>(0, accNs_ + gained - stepsThisFrame_ * Engine::kFixedStepNs);
    int steps = stepsThisFrame_;
    stepsThisFrame_ = 0;
    return steps;
  }

  PoseCorrection Correction() const {
    PoseCorrection c;
    VehicleController* car = car_.Get();
    if (!valid_ || !car || car != VehicleController::activePlayer.Get()) return c;
    Transform* t = car->transform();
    // Moved outside the fixed step (a reset, a rewind frame): draw it where it is.
    if (glm::length(t->position() - cur_.position) > 1e-4f) return c;
    float alpha = std::clamp(float(double(accNs_) / double(Engine::kFixedStepNs)), 0.f, 1.f);
    Vec3 p = glm::mix(prev_.position, cur_.position, alpha);
    Quat q = glm::slerp(prev_.rotation, cur_.rotation, alpha);
    c.root = car->gameObject();
    c.transform = ModelMatrix(p, q, Vec3(1)) * glm::inverse(ModelMatrix(cur_.position, t->rotation(), Vec3(1)));
    c.cameraShift = p - cur_.position;
    return c;
  }

 private:
  Engine& engine_;
  Ref<VehicleController> car_;
  Pose prev_, cur_;
  bool valid_ = false;
  int stepsThisFrame_ = 0;
  int64_t accNs_ = 0;
};

}  // namespace sky::desktop
