#include "Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace sky {

namespace {

// Every camera alive: the main one is most often the only one that could be, found without a walk
// over every object (signs ask for it as they start, and the window and the sound every frame).
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> all;
  return all;
}

}  // namespace

Camera::Camera() { Cameras().push_back(this); }

Camera::~Camera() {
  std::vector<Camera*>& all = Cameras();
  all.erase(std::find(all.begin(), all.end(), this));
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  // What the walk below would take, among the cameras alive: none, or exactly one, is the answer;
  // with more, the walk's order decides.
  Camera* only = nullptr;
  int can = 0;
  for (Camera* cam : Cameras()) {
    GameObject* go = cam->gameObject();
    if (!go || !e->Walks(go->scene())) continue;
    if (!go->activeInHierarchy() || !go->CompareTag("MainCamera") || !cam->IsActiveAndEnabled()) continue;
    bool reached = true;  // the walk goes down from the roots through living objects only
    for (GameObject* g = go; g && reached; g = g->parent()) reached = g->IsAlive();
    if (!reached) continue;
    only = cam;
    if (++can > 1) break;
  }
  if (can <= 1) return only;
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
