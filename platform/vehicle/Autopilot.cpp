#include "platform/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace sky {

Autopilot::Autopilot(const RacingLine& line) {
  for (size_t i = 0; i < line.waypoints.size(); ++i) {
    points_.push_back(line.WorldWaypoint(i));
    speeds_.push_back(i < line.speeds.size() ? line.speeds[i] : 10.0f);
    legs_.push_back(i == 0 ? 0.0f : glm::length(points_[i] - points_[i - 1]));
  }
}

namespace {
// Fraction along a->b of the point nearest p (unclamped).
float Along(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 d = b - a;
  const float len2 = glm::dot(d, d);
  return len2 > 1e-6f ? glm::dot(p - a, d) / len2 : 1.0f;
}
}  // namespace

Vec3 Autopilot::PointAhead(const Vec3& from, float distance) const {
  int i = segment_;
  Vec3 at = from;
  // Start from the car's projection on its segment, then walk the line.
  if (i + 1 < int(points_.size())) {
    const float t = std::clamp(Along(points_[size_t(i)], points_[size_t(i + 1)], from), 0.0f, 1.0f);
    at = glm::mix(points_[size_t(i)], points_[size_t(i + 1)], t);
  }
  while (i + 1 < int(points_.size())) {
    const Vec3 next = points_[size_t(i + 1)];
    const float left = glm::length(next - at);
    if (left >= distance) return at + (next - at) * (distance / std::max(left, 1e-6f));
    distance -= left;
    at = next;
    ++i;
  }
  // Past the last waypoint: keep going the way the line ended.
  const Vec3 dir = glm::normalize(points_.back() - points_[points_.size() - 2]);
  return at + dir * distance;
}

void Autopilot::Resync(const Vec3& position) {
  float best = 1e30f;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const float t = std::clamp(Along(points_[i], points_[i + 1], position), 0.0f, 1.0f);
    const float d = glm::length(glm::mix(points_[i], points_[i + 1], t) - position);
    if (d < best) {
      best = d;
      segment_ = int(i);
    }
  }
}

VehicleInput Autopilot::Drive(const VehicleDynamics& car) {
  VehicleInput in;
  if (points_.size() < 2) return in;
  const Vec3 pos = car.Position();
  const Quat rot = car.Rotation();
  const VehicleParams& p = car.Params();
  const float speed = car.Speed();

  while (segment_ + 1 < int(points_.size()) &&
         Along(points_[size_t(segment_)], points_[size_t(segment_ + 1)], pos) >= 1.0f)
    ++segment_;
  const int last = int(points_.size()) - 1;
  const int next = std::min(segment_ + 1, last);

  // Speed plan: the next waypoint's speed, capped by what braking allows for the ones after.
  float target = speeds_[size_t(next)];
  float dist = glm::length(points_[size_t(next)] - pos);
  for (int j = next + 1; j <= last && dist < 400.0f; ++j) {
    dist += legs_[size_t(j)];
    const float reach = speeds_[size_t(j)] * speeds_[size_t(j)] + 2.0f * brakingDecel * dist;
    // The root only where it may lower the plan; the margin keeps every result bit for bit.
    if (reach < target * target * 1.00001f) target = std::min(target, std::sqrt(reach));
  }
  target_ = target;

  const bool grounded = car.WheelContactCount() > 0;
  if (!grounded) return in;  // in the air: let the car level itself

  // Enough push to hold the speed against drag and rolling resistance, plus a correction.
  const float hold = (p.dragCoefficient * speed * speed + p.rollingResistance) / std::max(p.maxEngineForce, 1.0f);
  const float error = target - speed;
  in.throttle = std::clamp(hold + speedGain * error, -1.0f, 1.0f);
  if (error < -0.5f) in.throttle = std::clamp(speedGain * error * 0.5f, -1.0f, -0.05f);

  // Pure pursuit toward a point ahead on the line.
  const float look = std::clamp(0.45f * std::abs(speed) + 5.0f, 5.0f, 28.0f);
  const Vec3 aim = glm::inverse(rot) * (PointAhead(pos, look) - pos);
  const float alpha = std::atan2(aim.x, std::max(aim.z, 0.1f));
  const float wheelbase = p.frontAxleZ - p.rearAxleZ;
  const float angle = std::atan(2.0f * wheelbase * std::sin(alpha) / look);
  const float lock = SteeringLockAt(p, speed);
  in.steer = lock > 1e-4f ? std::clamp(angle / lock, -1.0f, 1.0f) : 0.0f;
  return in;
}

}  // namespace sky
