// Materials: one object per run, shared by every renderer that names it (recolour once, all change).
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace sky {

class Material : public Asset {
 public:
  static constexpr const char* kAssetKind = "Material";
  const char* AssetKind() const override { return kAssetKind; }

  Color color{1, 1, 1, 1};  // main colour
  std::string texture;      // empty: colour only
  std::string shader = "standard";

  // {"color": "#RRGGBB" | [r,g,b(,a)], "texture": "name", "shader": "standard"}
  static std::unique_ptr<Material> FromJson(const Json& data);
};

// A scene's sky, drawn as a vertical gradient with an optional sun disc.
class SkyMaterial : public Material {
 public:
  static constexpr const char* kAssetKind = "SkyMaterial";
  const char* AssetKind() const override { return kAssetKind; }

  SkyMaterial() { shader = "sky"; }
  Color top{0.25f, 0.45f, 0.85f, 1};
  Color horizon{0.75f, 0.85f, 0.95f, 1};
  Color bottom{0.35f, 0.35f, 0.35f, 1};
  bool sun = false;
  Vec3 sunDirection{0, 0.5f, 1};  // towards the sun
  Color sunColor{1, 0.95f, 0.8f, 1};
  float sunSize = 0.05f;  // angular radius, radians

  // Material's keys plus "top", "horizon", "bottom", "sun", "sunDirection", "sunColor", "sunSize".
  static std::unique_ptr<SkyMaterial> FromJson(const Json& data);
};

}  // namespace sky
