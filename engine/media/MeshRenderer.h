// MeshRenderer: one of the front end's built-in shapes, sized and painted with a shared material.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/media/Material.h"

namespace sky {

class MeshRenderer : public Component {
 public:
  Ref<Material> material;
  bool overrideColor = false;  // paint with `color` instead of the material's
  Color color{1, 1, 1, 1};

  // The colour to draw with: the override, else the material's, else white.
  Color EffectiveColor() const;

  // The shapes the front end can draw; a scene file naming another is refused at load.
  static const std::vector<std::string>& BuiltInMeshes();
  const std::string& GetMesh() const { return mesh_; }
  void SetMesh(const std::string& kind);  // throws FieldError for an unknown shape
  const Vec3& GetSize() const { return size_; }
  void SetSize(const Vec3& v);  // throws FieldError unless every side is above 0

  static void reflect(Registry& r);

 private:
  // Behind the setters, so a scene file, a script and code get the same checks.
  std::string mesh_ = "box";  // one of BuiltInMeshes()
  Vec3 size_{1, 1, 1};
};

}  // namespace sky
