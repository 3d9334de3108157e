// Draws the "Controls and display" screen over the game.
#pragma once
#include "app/desktop/OptionsScreen.h"
#include "app/desktop/Renderer.h"

namespace sky::desktop {

void DrawOptionsScreen(Renderer& r, const OptionsScreen& screen, int width, int height);

}  // namespace sky::desktop
