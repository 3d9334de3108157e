// What a player may trade for frame rate. The options screen edits it; the renderer applies it.
#pragma once

namespace sky::desktop {

enum class ShadowQuality { Off, Low, High };

struct RenderQuality {
  ShadowQuality shadows = ShadowQuality::High;
  int msaaSamples = 0;  // 0 or 4, fixed when the window is made
};

}  // namespace sky::desktop
