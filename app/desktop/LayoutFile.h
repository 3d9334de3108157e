// The drawn layout as a JSON file, for the screen checks: texts and opaque rectangles in draw
// order, in window pixels with a top-left origin (as screenshots are read).
#pragma once
#include <filesystem>
#include <string>

#include "app/desktop/Renderer.h"

namespace sky::desktop {

// {"width": W, "height": H, "items": [{"kind": "text"|"cover"|"shade", "label": "...", "rect": [x, y, w, h]}]}
std::string LayoutJson(const DrawnLayout& layout, int width, int height);
// False (with `error` naming the file) when it cannot be written.
bool WriteLayout(const std::filesystem::path& file, const DrawnLayout& layout, int width, int height,
                 std::string& error);

}  // namespace sky::desktop
