/*
 * Maps each shadow quality to its map size, tap count and name, and recognises CPU renderers from
 * their reported name. Both text lookups lower the case first, and parsing compares against the
 * same names that are printed, so "HIGH" reads back as High and an unknown word gives nullopt.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "app/desktop/RenderQuality.h"

namespace sky::desktop {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

}  // namespace

bool IsSoftwareRenderer(std::string_view glRenderer) {
  std::string lower = Lower(glRenderer);
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast"})
    if (lower.find(cpu) != std::string::npos) return true;
  return false;
}

int ShadowMapSize(ShadowQuality q) {
  switch (q) {
    case ShadowQuality::Off: return 0;
    case ShadowQuality::Low: return 512;
    case ShadowQuality::High: return 1024;
  }
  return 0;
}

int ShadowTaps(ShadowQuality q) { return q == ShadowQuality::High ? 4 : q == ShadowQuality::Low ? 1 : 0; }

const char* ShadowQualityName(ShadowQuality q) {
  return q == ShadowQuality::High ? "high" : q == ShadowQuality::Low ? "low" : "off";
}

std::optional<ShadowQuality> ParseShadowQuality(std::string_view name) {
  std::string lower = Lower(name);
  for (ShadowQuality q : {ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::High})
    if (lower == ShadowQualityName(q)) return q;
  return std::nullopt;
}

}  // namespace sky::desktop
