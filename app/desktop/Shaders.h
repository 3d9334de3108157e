// The renderer's GLSL, written once for desktop GL 3.3 core and GLSL ES 3.00 (a phone port):
// the bodies use only what both have; the header line and ES precisions are added per target.
#pragma once
#include <string>
#include <vector>

namespace sky::desktop {

struct ShaderPair {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Every program the renderer links: mesh, shadow, sky, puff, ui.
const std::vector<ShaderPair>& AllShaders();
const ShaderPair& ShaderNamed(const std::string& name);

// `body` with the version line (and, for ES, default precisions) and `defines` in front.
std::string ShaderSource(const char* body, bool es, const std::string& defines = "");
// The defines that make "mesh" a program for one surface kind (0..11) and shadow taps (0, 1, 4).
std::string MeshVariant(int surface, int shadowTaps);
constexpr int kSurfaceKinds = 12;

}  // namespace sky::desktop
