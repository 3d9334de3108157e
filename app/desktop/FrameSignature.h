// A fingerprint of what a frame would show, so a still screen (a menu nobody touches) is not
// drawn again: the same fingerprint as the last drawn frame means the same picture.
#pragma once
#include <cstdint>
#include <vector>

#include "app/desktop/CanvasMap.h"
#include "app/desktop/SceneDraw.h"

namespace sky::desktop {

// Covers the camera, every item's mesh, pose, colour and dressing, the puffs, and every
// widget's box, clip, look, colours, fill, picture, text and value. `extra` folds in whatever
// else the caller draws (an overlay's text, a playing video's time).
std::uint64_t FrameSignature(const SceneFrame& scene, const std::vector<Widget>& widgets, std::uint64_t extra = 0);

}  // namespace sky::desktop
