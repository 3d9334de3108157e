/*
 * Holds the checks behind a renderer's shape and size, and picks its colour. The setters test a
 * value before storing it, so a refused one leaves the old value in place; reflect routes "mesh"
 * and "size" through the same setters.
 */
#include "MeshRenderer.h"

#include <algorithm>

namespace sky {

Color MeshRenderer::EffectiveColor() const {
  if (overrideColor) return color;
  if (Material* m = material.Get()) return m->color;
  return Color{};
}

const std::vector<std::string>& MeshRenderer::BuiltInMeshes() {
  static const std::vector<std::string> kinds = {"box", "billboard", "ramp", "bank", "cylinder", "sphere", "flag"};
  return kinds;
}

void MeshRenderer::SetMesh(const std::string& kind) {
  const auto& kinds = BuiltInMeshes();
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
    std::string known;
    // The separator goes in before every name but the first: "box, billboard, ramp".
    for (const std::string& k : kinds) known += (known.empty() ? "" : ", ") + k;
    throw FieldError("unknown mesh '" + kind + "' (" + known + ")");
  }
  mesh_ = kind;
}

// A side of 0 draws nothing and a negative one turns the shape inside out: both are typing slips.
void MeshRenderer::SetSize(const Vec3& v) {
  // Written as a negated test so that NaN, which fails every comparison, is refused as well.
  if (!(v.x > 0 && v.y > 0 && v.z > 0))
    throw FieldError("each side must be above 0 (got [" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                     std::to_string(v.z) + "])");
  size_ = v;
}

void MeshRenderer::reflect(Registry& r) {
  r.type<MeshRenderer>("MeshRenderer")
      .property("mesh", &MeshRenderer::GetMesh, &MeshRenderer::SetMesh)
      .field("material", &MeshRenderer::material)
      .property("size", &MeshRenderer::GetSize, &MeshRenderer::SetSize)
      .field("overrideColor", &MeshRenderer::overrideColor)
      .field("color", &MeshRenderer::color);
}

}  // namespace sky
