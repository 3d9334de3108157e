// Tuning of one car and the input that drives it. Defaults suit a ~1200 kg road car.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

namespace sky {

// Chassis space: origin at the centre of the chassis box, +z forward, +y up, +x right.
struct VehicleParams {
  glm::vec3 chassisHalfExtents{0.9f, 0.35f, 2.1f};
  float mass = 1200.0f;
  glm::vec3 centerOfMassOffset{0.0f, -0.3f, 0.025f};  // low, so landings do not tip it over

  float wheelRadius = 0.34f;
  float wheelWidth = 0.24f;
  float frontAxleZ = 1.35f;
  float rearAxleZ = -1.3f;
  float trackHalfWidth = 0.8f;
  float connectionHeight = -0.1f;  // top of the suspension, chassis space y

  float suspensionRestLength = 0.35f;
  float suspensionStiffness = 35.0f;  // per kg of chassis: N/m per kg
  float dampingCompression = 4.0f;    // per kg: N/(m/s) per kg
  float dampingRelaxation = 4.5f;
  float maxSuspensionTravel = 0.25f;    // metres either side of the rest length
  float maxSuspensionForce = 60000.0f;  // per wheel, N; high so hard landings do not bottom out
  float antiRollStiffness = 12.0f;      // per kg, N per metre of left/right difference

  float frictionSlip = 2.2f;   // tyre grip as a multiple of the wheel load
  float rollInfluence = 0.1f;  // side forces act near the mass centre height, so no rolling over

  float maxEngineForce = 7000.0f;    // N, shared by all wheels
  float frontDriveShare = 0.4f;      // 0 = rear drive, 1 = front drive
  float maxBrakeForce = 12000.0f;    // N, all wheels together
  float rollingResistance = 150.0f;  // N, slows a coasting car
  float dragCoefficient = 0.35f;     // N per (m/s)^2

  float maxSteeringAngle = 0.55f;     // radians
  float steeringAtTopSpeed = 0.3f;    // fraction of the full angle left at top speed
  float steeringSpeed = 3.0f;         // radians per second the wheels turn
  float downforceCoefficient = 1.2f;  // N per (m/s)^2, while on the ground
  float airControlAccel = 1.5f;       // rad/s^2 of pitch and yaw from input in the air
  float airLevelingAccel = 4.0f;      // rad/s^2 per radian of tilt, toward upright in the air
  float airAngularDamping = 1.5f;     // 1/s, damps spin in the air

  float topSpeed = 45.0f;         // m/s
  float reverseTopSpeed = 10.0f;  // m/s
  float holdSpeed = 0.4f;         // m/s; slower than this with no throttle, the brakes hold the car
  float brakeWhenOff = 0.0f;      // 0..1 of the brakes the car applies itself while control is off
};

// throttle -1..1 (negative brakes, then reverses), steer -1..1 (positive = right, toward +x).
struct VehicleInput {
  float throttle = 0.0f;
  float steer = 0.0f;
  float brake = 0.0f;  // 0..1
  bool handbrake = false;
};

// The full steering angle at `speed` (m/s, either way): less lock the faster the car goes.
inline float SteeringLockAt(const VehicleParams& p, float speed) {
  return p.maxSteeringAngle * (1.0f + (p.steeringAtTopSpeed - 1.0f) * std::min(std::abs(speed) / p.topSpeed, 1.0f));
}

// Empty when the tuning is usable, else what is wrong with it (named by field).
std::string ValidateVehicleParams(const VehicleParams& params);

}  // namespace sky
