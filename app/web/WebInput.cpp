/*
 * Stateless conversions of page input: tilt passes a dead zone and a clamped linear ramp, key
 * codes are matched exactly.
 */
#include "app/web/WebInput.h"

#include <algorithm>
#include <cmath>

namespace sky::web {

float TiltSteer(double beta, double gamma, int screenAngle) {
  // A NaN would pass the dead zone test and leave std::min as 1, full right lock.
  if (!std::isfinite(beta) || !std::isfinite(gamma)) return 0;
  // C++ % keeps the sign: -90 becomes 270 here.
  int angle = ((screenAngle % 360) + 360) % 360;
  // In landscape the long side is the wheel's rim: beta tips it. Upright, gamma does.
  double tip = angle == 90 ? beta : angle == 270 ? -beta : angle == 180 ? -gamma : gamma;
  // Measured from the zone's edge, so steering starts at 0 without a jump: 13.5 degrees gives 11.5
  // / 23 = 0.5.
  double magnitude = std::abs(tip) - kTiltDeadZone;
  if (magnitude <= 0) return 0;
  double steer = std::min(1.0, magnitude / (kTiltFullLock - kTiltDeadZone));
  return float(tip < 0 ? -steer : steer);
}

std::string WebKeyName(const std::string& code) {
  if (code == "ArrowUp") return "Up";
  if (code == "ArrowDown") return "Down";
  if (code == "ArrowLeft") return "Left";
  if (code == "ArrowRight") return "Right";
  if (code == "Enter" || code == "NumpadEnter") return "Return";
  if (code == "Space") return "Space";
  if (code == "Escape") return "Escape";
  // "KeyA" gives "A"; the length test comes first, so code[3] exists.
  if (code.size() == 4 && code.rfind("Key", 0) == 0 && code[3] >= 'A' && code[3] <= 'Z') return code.substr(3);
  return {};
}

}  // namespace sky::web
