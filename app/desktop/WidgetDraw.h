// Draws the collected widgets: images (plain, pictured, filled), raw images and the videos they
// show, sliders, scroll bars and text, each in its button's look.
#pragma once
#include <string>
#include <vector>

#include "app/desktop/CanvasMap.h"
#include "app/desktop/Renderer.h"

namespace sky {
class VideoPlayer;
}

namespace sky::desktop {

// The video players of the active objects (each object's first), in tree order: found once a
// frame, for the drawing and for the question whether the picture moves.
class ShownVideos {
 public:
  explicit ShownVideos(const Engine& engine);
  // The enabled player showing `clip` (the first in tree order), or none.
  const VideoPlayer* Showing(const std::string& clip) const;
  bool AnyPlaying() const;

 private:
  std::vector<const VideoPlayer*> players_;
};

void DrawWidgets(Renderer& r, const ShownVideos& videos, const std::vector<Widget>& widgets);

}  // namespace sky::desktop
