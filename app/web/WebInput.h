// The page's input in the game's terms: the device's tilt as a steering value and the
// browser's key codes as the engine's key names. No browser calls here: tested natively.
#pragma once
#include <string>

namespace sky::web {

// Degrees of tilt for full lock, and the still zone round level where the car runs straight.
inline constexpr double kTiltFullLock = 25;
inline constexpr double kTiltDeadZone = 2;

// -1 full left .. 1 full right, from a deviceorientation event's beta and gamma (degrees) and
// the screen's orientation angle (0 upright, 90 turned left, 270 or -90 turned right): the phone
// is held like a steering wheel, so the side that dips is the way it steers.
float TiltSteer(double beta, double gamma, int screenAngle);

// The engine's key name ("Up", "Return", "A", ...) of a KeyboardEvent.code, or empty.
std::string WebKeyName(const std::string& code);

}  // namespace sky::web
