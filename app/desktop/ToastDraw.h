// Draws the current toast, in the desktop window and the browser alike.
#pragma once
#include <optional>

#include "app/desktop/Renderer.h"
#include "app/desktop/Toasts.h"

namespace sky::desktop {

// The current toast, clear of `popup` (the box of the pop-up on screen, if any; see ToastBox),
// fading in and out; opaque once faded in, so what it stands over does not show through.
void DrawToast(Renderer& r, const Toasts& toasts, const std::optional<Rect>& popup, int width, int height);

}  // namespace sky::desktop
