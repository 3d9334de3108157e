/*
 * Builds materials from JSON: each FromJson gives AssetJson its full key list, then reads the keys
 * one by one into a new object, and the sky kind checks its sun once all are read.
 */
#include "Material.h"

#include <cmath>

#include "AssetJson.h"

namespace sky {

std::unique_ptr<Material> Material::FromJson(const Json& data) {
  detail::AssetJson in(data, {"color", "texture", "shader"});
  auto m = std::make_unique<Material>();
  in.Read("color", m->color);
  in.Read("texture", m->texture);
  in.Read("shader", m->shader);
  return m;
}

std::unique_ptr<SkyMaterial> SkyMaterial::FromJson(const Json& data) {
  detail::AssetJson in(
      data, {"color", "texture", "shader", "top", "horizon", "bottom", "sun", "sunDirection", "sunColor", "sunSize"});
  auto m = std::make_unique<SkyMaterial>();
  in.Read("color", m->color);
  in.Read("texture", m->texture);
  in.Read("shader", m->shader);
  in.Read("top", m->top);
  in.Read("horizon", m->horizon);
  in.Read("bottom", m->bottom);
  in.Read("sun", m->sun);
  in.Read("sunDirection", m->sunDirection);
  in.Read("sunColor", m->sunColor);
  in.Read("sunSize", m->sunSize);
  // A zero vector points nowhere, but it is refused only with the sun on.
  if (m->sun && glm::length(m->sunDirection) == 0) throw FieldError("'sunDirection': must not be zero");
  // NaN < 0 is false, so isfinite has to catch NaN, and infinity too.
  if (!std::isfinite(m->sunSize) || m->sunSize < 0) throw FieldError("'sunSize': must be a number >= 0");
  return m;
}

}  // namespace sky
