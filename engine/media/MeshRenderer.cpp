#include "MeshRenderer.h"

namespace sky {

Color MeshRenderer::EffectiveColor() const {
  if (overrideColor) return color;
  if (Material* m = material.Get()) return m->color;
  return Color{};
}

void MeshRenderer::reflect(Registry& r) {
  r.type<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("material", &MeshRenderer::material)
      .field("size", &MeshRenderer::size)
      .field("overrideColor", &MeshRenderer::overrideColor)
      .field("color", &MeshRenderer::color);
}

}  // namespace sky
