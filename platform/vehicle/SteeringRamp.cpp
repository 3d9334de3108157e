#include "platform/vehicle/SteeringRamp.h"

#include <algorithm>
#include <cmath>

namespace sky {

float SteeringRamp::Step(float target, float dt) {
  target = std::isfinite(target) ? std::clamp(target, -1.0f, 1.0f) : 0.0f;
  if (!(dt > 0.0f)) return state_;
  const float wind = dt / std::max(rampTime, 1e-3f);
  const float centre = dt / std::max(returnTime, 1e-3f);
  const bool reversing = state_ * target < 0.0f;
  if (reversing || std::abs(target) < std::abs(state_)) {
    // Letting go or steering the other way: back towards centre first, at the faster rate.
    const float goal = reversing ? 0.0f : target;
    state_ = state_ > goal ? std::max(goal, state_ - centre) : std::min(goal, state_ + centre);
  } else {
    state_ = state_ < target ? std::min(target, state_ + wind) : std::max(target, state_ - wind);
  }
  return state_;
}

float SteeringRamp::LockShare(const VehicleParams& car, float speed) const {
  const float v = std::abs(speed);
  const float lock = SteeringLockAt(car, v);
  if (lock <= 1e-4f) return 1.0f;
  // Bicycle model: a wheel angle a gives v^2 tan(a) / wheelbase of sideways pull.
  const float wheelbase = car.frontAxleZ - car.rearAxleZ;
  const float calm = std::atan(wheelbase * lateralAccel / std::max(v * v, 1e-3f));
  return std::clamp(calm / lock, 0.0f, 1.0f);
}

float SteeringRamp::Input(const VehicleParams& car, float speed) const { return state_ * LockShare(car, speed); }

}  // namespace sky
