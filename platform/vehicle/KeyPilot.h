// KeyPilot: drives the way a person on a keyboard does. The autopilot judges where the car should
// go, but only on/off keys reach the car, and every decision takes effect a reaction time after
// the moment it was made from.
#pragma once
#include <cstddef>
#include <deque>

#include "engine/core/Math.h"
#include "platform/vehicle/Autopilot.h"

namespace sky {

class RacingLine;
class SteeringRamp;
class VehicleDynamics;

struct DriveKeys {
  bool up = false, down = false, left = false, right = false;
  bool operator==(const DriveKeys&) const = default;
};

class KeyPilot {
 public:
  // `reaction` seconds of delay, counted in fixed steps of `step` seconds (rounded up).
  KeyPilot(const RacingLine& line, float reaction, float step);

  // Judges the car as it is now; returns the keys to hold in this step.
  DriveKeys Decide(const VehicleDynamics& car, const SteeringRamp& ramp);
  // After the car was put back somewhere: follow the line from there, with nothing held.
  void Resync(const Vec3& position);
  const Autopilot& autopilot() const { return pilot_; }
  size_t delaySteps() const { return delay_; }

 private:
  Autopilot pilot_;
  std::deque<DriveKeys> pending_;
  size_t delay_;
};

}  // namespace sky
