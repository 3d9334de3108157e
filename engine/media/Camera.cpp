#include "Camera.h"

#include "engine/core/Engine.h"

namespace sky {

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  Camera* found = nullptr;
  e->ForEachObject([&](GameObject& go) {
    if (found || !go.activeInHierarchy() || !go.CompareTag("MainCamera")) return;
    for (auto& c : go.components())
      if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->IsActiveAndEnabled()) {
        found = cam;
        return;
      }
  });
  return found;
}

void Camera::reflect(Registry& r) {
  r.type<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("backgroundColor", &Camera::backgroundColor);
}

void Light::reflect(Registry& r) {
  r.type<Light>("Light")
      .field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity);
}

}  // namespace sky
