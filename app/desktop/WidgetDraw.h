// Draws the collected widgets: images (plain, pictured, filled), raw images and the videos they
// show, sliders, scroll bars and text, each in its button's look.
#pragma once
#include <vector>

#include "app/desktop/CanvasMap.h"
#include "app/desktop/Renderer.h"

namespace sky::desktop {

void DrawWidgets(Renderer& r, const Engine& engine, const std::vector<Widget>& widgets);

}  // namespace sky::desktop
