// Draws the current toast, in the desktop window and the browser alike.
#pragma once
#include <optional>
#include <vector>

#include "app/desktop/Renderer.h"
#include "app/desktop/Toasts.h"

namespace sky::desktop {

// Where a toast goes: clear of `over` when given (a panel of the window's own), else of the
// pop-up among `widgets`, if any (see ToastBox).
Rect ToastPlace(const std::vector<Widget>& widgets, const std::optional<Rect>& over, int width, int height);

// The current toast, if any, at ToastPlace, fading in and out; opaque once faded in, so what it
// stands over does not show through.
void DrawToast(Renderer& r, const Toasts& toasts, const std::vector<Widget>& widgets, const std::optional<Rect>& over,
               int width, int height);

}  // namespace sky::desktop
