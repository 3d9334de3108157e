// Whether the phone-style driving controls (see engine/ui/TouchControls.h) are on screen: they
// stand aside from the moment the keys or a pad drive, and come back as soon as the pointer
// touches where they are. Drawing and nothing else: the scene keeps its control-type choice.
#pragma once
#include <vector>

#include "app/desktop/CanvasMap.h"
#include "engine/core/Input.h"

namespace sky::desktop {

// Keys that drive the car: the arrows and WASD.
bool KeysDrive(const Input& input);

class TouchControlsShown {
 public:
  // The keys or a pad drove the car this frame.
  void Drove() { aside_ = true; }
  // The pointer is at a window point (top-left origin); `widgets` as collected, all of them.
  void PointerAt(const std::vector<Widget>& widgets, float x, float y);
  bool Aside() const { return aside_; }
  // Drops the touch controls from a draw list while they stand aside.
  void Filter(std::vector<Widget>& widgets) const;

 private:
  bool aside_ = false;
};

}  // namespace sky::desktop
