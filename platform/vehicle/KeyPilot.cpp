#include "platform/vehicle/KeyPilot.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/SteeringRamp.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace sky {

KeyPilot::KeyPilot(const RacingLine& line, float reaction, float step)
    : pilot_(line), delay_(size_t(std::ceil(std::max(reaction, 0.0f) / std::max(step, 1e-4f) - 1e-4f))) {}

DriveKeys KeyPilot::Decide(const VehicleDynamics& car, const SteeringRamp& ramp) {
  const VehicleInput want = pilot_.Drive(car);
  DriveKeys keys;
  keys.up = want.throttle > 0.15f;
  keys.down = want.throttle < -0.15f;
  // The wheel the autopilot wants, in units of the ramp: hold the key while the ramp is short of
  // it, let go once it is there (the ramp then eases back), and leave small corrections alone.
  const float share = ramp.LockShare(car.Params(), car.Speed());
  const float goal = std::clamp(want.steer / std::max(share, 1e-3f), -1.0f, 1.0f);
  keys.right = goal > 0.05f && ramp.state() < goal;
  keys.left = goal < -0.05f && ramp.state() > goal;
  pending_.push_back(keys);
  if (pending_.size() <= delay_) return {};
  const DriveKeys now = pending_.front();
  pending_.pop_front();
  return now;
}

void KeyPilot::Resync(const Vec3& position) {
  pilot_.Resync(position);
  pending_.clear();
}

}  // namespace sky
