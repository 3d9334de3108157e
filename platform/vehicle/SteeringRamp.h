// SteeringRamp: turns on/off steering keys (or a stick) into steering a person can dose. Held,
// the wheel winds in towards full lock over `rampTime`; released, it returns to centre faster;
// and at speed full key lock asks no more sideways pull of the tyres than `lateralAccel`.
#pragma once

#include "platform/vehicle/VehicleParams.h"

namespace sky {

class SteeringRamp {
 public:
  float rampTime = 0.45f;      // s from centre to full lock while a key is held
  float returnTime = 0.15f;    // s from full lock back to centre once it is let go
  float lateralAccel = 12.0f;  // m/s^2 that full key lock asks for at speed

  // `target` -1..1: the keys' right minus left, or a stick's value. Returns the new state.
  float Step(float target, float dt);
  // Steering input for VehicleInput (a fraction of the car's own lock at this speed).
  float Input(const VehicleParams& car, float speed) const;
  // The share of the car's own lock that full key lock leaves at this speed (0..1].
  float LockShare(const VehicleParams& car, float speed) const;

  float state() const { return state_; }  // -1..1, where the wheel has wound to
  void Reset() { state_ = 0.0f; }

 private:
  float state_ = 0.0f;
};

}  // namespace sky
