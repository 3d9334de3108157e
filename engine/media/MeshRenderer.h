// MeshRenderer: one of the front end's built-in shapes, sized and painted with a shared material.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/media/Material.h"

namespace sky {

class MeshRenderer : public Component {
 public:
  std::string mesh = "box";  // "box", "ramp", "cylinder", "flag", "billboard", ...
  Ref<Material> material;
  Vec3 size{1, 1, 1};
  bool overrideColor = false;  // paint with `color` instead of the material's
  Color color{1, 1, 1, 1};

  // The colour to draw with: the override, else the material's, else white.
  Color EffectiveColor() const;

  static void reflect(Registry& r);
};

}  // namespace sky
