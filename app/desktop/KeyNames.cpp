/*
 * Presses the live pause or resume button, and reduces several pads to one steer and one throttle
 * value, which may come from different pads.
 */
#include "app/desktop/KeyNames.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace sky::desktop {

void TogglePause(Engine& engine) {
  Button* pause = nullptr;
  Button* resume = nullptr;
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    auto* b = go.GetComponent<Button>();
    if (!b || !b->interactable) return;
    if (go.GetName() == "PauseButton" && !pause) pause = b;
    if (go.GetName() == "Resume" && !resume) resume = b;
  });
  // Resume wins when both buttons are active.
  if (resume)
    resume->Press();
  else if (pause)
    pause->Press();
}

PadDrive ShapePads(const std::vector<PadAxes>& pads, float deadZone) {
  float steer = 0, throttle = 0;
  for (const PadAxes& p : pads) {
    if (std::abs(p.stickX) > std::abs(steer)) steer = p.stickX;
    float t = p.rightTrigger - p.leftTrigger;
    if (std::abs(p.stickY) > std::abs(t)) t = p.stickY;
    if (std::abs(t) > std::abs(throttle)) throttle = t;
  }
  // The upper limit keeps the divisor 1 - dead above zero.
  const float dead = std::clamp(deadZone, 0.f, 0.9f);
  auto shaped = [&](float v) {
    // With a dead zone of 0.15, 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and -0.575 gives -0.5.
    return std::abs(v) < dead ? 0.f : std::clamp((v - std::copysign(dead, v)) / (1 - dead), -1.f, 1.f);
  };
  PadDrive d{shaped(steer), shaped(throttle), false};
  d.active = d.steer != 0 || d.throttle != 0;
  return d;
}

}  // namespace sky::desktop
