/*
 * Finds the focused object's widget and draws two nested frames round its box, a gold one inside a
 * thin translucent dark one, each made of four filled bars.
 */
#include "app/desktop/FocusRing.h"

#include <algorithm>

namespace sky::desktop {

void DrawFocusRing(Renderer& r, const std::vector<Widget>& widgets, const GameObject* focused) {
  if (!focused) return;
  auto it = std::find_if(widgets.begin(), widgets.end(), [&](const Widget& w) { return w.object == focused; });
  if (it == widgets.end()) return;
  const Rect& b = it->box;
  // Thick enough to read from the sofa, outside the button so its label stays clear.
  float t = std::max(3.f, 6.f * it->map.scale), gap = t;
  // At scale 1, t and gap are both 6, so a box 100 wide at x 50 gets a ring 124 wide at x 38.
  Rect o{b.x - gap - t, b.y - gap - t, b.width + 2 * (gap + t), b.height + 2 * (gap + t)};
  const Color gold{1.f, 0.82f, 0.18f, 1.f}, shade{0.f, 0.f, 0.f, 0.55f};
  if (it->clipped) r.Clip(it->clip);
  auto frame = [&](const Rect& f, float w, const Color& c) {
    r.DrawRect({f.x, f.y, f.width, w}, c);
    r.DrawRect({f.x, f.y + f.height - w, f.width, w}, c);
    r.DrawRect({f.x, f.y, w, f.height}, c);
    r.DrawRect({f.x + f.width - w, f.y, w, f.height}, c);
  };
  frame({o.x - 3, o.y - 3, o.width + 6, o.height + 6}, 3, shade);
  frame(o, t, gold);
  if (it->clipped) r.Unclip();
}

}  // namespace sky::desktop
