// Autopilot: drives a car along a racing line. A speed controller on the waypoints' target
// speeds (braking ahead of slower ones) plus pure-pursuit steering.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "platform/vehicle/VehicleParams.h"

namespace sky {

class RacingLine;
class VehicleDynamics;

class Autopilot {
 public:
  explicit Autopilot(const RacingLine& line);

  VehicleInput Drive(const VehicleDynamics& car);
  // Index of the segment the car is on (waypoint it last passed).
  int Segment() const { return segment_; }
  // After the car was put back somewhere (a reset): continue from the segment nearest to it.
  void Resync(const Vec3& position);
  bool Finished() const { return segment_ >= int(points_.size()) - 1; }
  float TargetSpeed() const { return target_; }

  float brakingDecel = 7.0f;  // m/s^2 the speed plan assumes
  float speedGain = 0.6f;     // throttle per m/s of error

 private:
  Vec3 PointAhead(const Vec3& from, float distance) const;

  std::vector<Vec3> points_;
  std::vector<float> speeds_;
  std::vector<float> legs_;  // length of the leg that ends at each waypoint
  int segment_ = 0;
  float target_ = 0;
};

}  // namespace sky
