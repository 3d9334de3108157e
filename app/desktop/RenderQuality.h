// What a player may trade for frame rate. The options screen edits it; the renderer applies it.
#pragma once
#include <optional>
#include <string_view>

namespace sky::desktop {

enum class ShadowQuality { Off, Low, High };

struct RenderQuality {
  ShadowQuality shadows = ShadowQuality::High;
  int msaaSamples = 0;  // 0 or 4, fixed when the window is made
};

// Whether a GL_RENDERER string names a CPU rasterizer (Mesa's llvmpipe, softpipe, swrast), where
// every shadow tap costs frame time.
bool IsSoftwareRenderer(std::string_view glRenderer);
// The shadow map's side in texels (0: none) and the filtered taps per pixel.
int ShadowMapSize(ShadowQuality q);
int ShadowTaps(ShadowQuality q);
// "off", "low", "high".
const char* ShadowQualityName(ShadowQuality q);
// The name back, in any case; nullopt for anything else.
std::optional<ShadowQuality> ParseShadowQuality(std::string_view name);

}  // namespace sky::desktop
