// The ring round the button that has the keyboard's or the pad's focus.
#pragma once
#include "app/desktop/CanvasMap.h"
#include "app/desktop/Renderer.h"

namespace sky::desktop {

// Draws the ring round `focused`'s widget, if it is among `widgets` (clipped to its strip).
void DrawFocusRing(Renderer& r, const std::vector<Widget>& widgets, const GameObject* focused);

}  // namespace sky::desktop
