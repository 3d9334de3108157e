// Draws the rewarded "video" over the game, in the desktop window and the browser alike.
#pragma once
#include <string>

#include "app/desktop/AdOverlay.h"
#include "app/desktop/Renderer.h"

namespace sky::desktop {

void DrawAdOverlay(Renderer& r, const AdOverlay& ad, const std::string& product, int width, int height);

}  // namespace sky::desktop
