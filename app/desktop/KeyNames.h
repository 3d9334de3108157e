// What the window's keys and pads share: pause from Escape or a pad's start, and the pads' drive.
#pragma once
#include <vector>

namespace sky {
class Engine;
}

namespace sky::desktop {

// Escape and the pad's start: pause a running level, or resume a paused one, by the buttons a
// player would tap (the active "PauseButton", else the active "Resume").
void TogglePause(Engine& engine);

// One gamepad's drive axes, each as SDL reports it scaled to -1..1 (triggers 0..1).
struct PadAxes {
  float stickX = 0, stickY = 0;  // stick y: up is positive
  float rightTrigger = 0, leftTrigger = 0;
};

struct PadDrive {
  float steer = 0, throttle = 0;
  bool active = false;  // outside the dead zone: the pad has the car
};

// The strongest of the pads: the stick steers; the right trigger drives and the left brakes,
// or the stick forward and back, whichever is pushed further. A small dead zone round the
// centre, rescaled so the first bit past it is gentle.
PadDrive ShapePads(const std::vector<PadAxes>& pads, float deadZone = 0.15f);

}  // namespace sky::desktop
