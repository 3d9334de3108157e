/*
 * Everything here turns on one flag, aside_: while it is set, Filter takes the touch controls out
 * of the draw list, and a pointer inside one of their boxes clears it.
 */
#include "app/desktop/TouchControlsShown.h"

#include <algorithm>

#include "engine/ui/TouchControls.h"

namespace sky::desktop {

bool KeysDrive(const Input& input) {
  for (const char* k : {"Up", "Down", "Left", "Right", "W", "A", "S", "D"})
    if (input.GetKey(k)) return true;
  return false;
}

void TouchControlsShown::PointerAt(const std::vector<Widget>& widgets, float x, float y) {
  if (!aside_) return;
  // Needs the unfiltered list, since Filter's result no longer holds the boxes to hit.
  for (const Widget& w : widgets) {
    if (!IsTouchControl(w.object)) continue;
    // `box` has a bottom-left origin; the pointer a top-left one.
    const float fromBottom = float(w.map.windowHeight) - y;
    // In a 720-high window, y = 700 gives fromBottom = 20.
    if (x >= w.box.x && x < w.box.x + w.box.width && fromBottom >= w.box.y && fromBottom < w.box.y + w.box.height) {
      aside_ = false;
      return;
    }
  }
}

void TouchControlsShown::Filter(std::vector<Widget>& widgets) const {
  if (!aside_) return;
  widgets.erase(
      std::remove_if(widgets.begin(), widgets.end(), [](const Widget& w) { return IsTouchControl(w.object); }),
      widgets.end());
}

}  // namespace sky::desktop
