#include "app/desktop/SceneDraw.h"

#include <array>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/PhysicsComponents.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace sky::desktop {

namespace {

const Color kColliderGrey{0.55f, 0.57f, 0.6f, 1};

bool UnderRoot(const GameObject* go, const GameObject* root) {
  for (; go; go = go->parent())
    if (go == root) return true;
  return false;
}

// Custom collider meshes, kept by their content so a scene reload reuses them.
const MeshData* CustomMesh(const std::vector<Vec3>& v, const std::vector<std::uint32_t>& t) {
  static std::map<std::pair<std::vector<float>, std::vector<std::uint32_t>>, MeshData> cache;
  std::vector<float> key;
  key.reserve(v.size() * 3);
  for (const Vec3& p : v) key.insert(key.end(), {p.x, p.y, p.z});
  auto [it, added] = cache.try_emplace({std::move(key), t});
  if (added) it->second = MakeCustom(v, t);
  return &it->second;
}

int WheelIndex(const std::string& name) {
  static const std::array<const char*, 4> names = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return int(i);
  return -1;
}

// A wheel drawn where the raycast vehicle has it (steered, on its suspension, spinning).
bool WheelModel(const GameObject& go, const MeshRenderer& mr, glm::mat4& model) {
  int wheel = WheelIndex(go.GetName());
  if (wheel < 0 || !go.parent()) return false;
  auto* car = go.parent()->GetComponent<VehicleController>();
  if (!car || !car->dynamics()) return false;
  Pose p = car->dynamics()->WheelPose(wheel);
  // The cylinder's axis is y; the wheel spins about its local x.
  model = ModelMatrix(p.position, p.rotation * QuatFromEuler(Vec3(0, 0, 90)), mr.size);
  return true;
}

}  // namespace

glm::mat4 ViewFromCamera(const Vec3& position, const Quat& rotation) {
  glm::mat4 world = ModelMatrix(position, rotation, Vec3(1));
  return glm::scale(glm::mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 ModelMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
}

SceneFrame CollectScene(const Engine& engine, float aspect, const PoseCorrection& correction) {
  SceneFrame f;
  if (Camera* cam = Camera::main()) {
    f.hasCamera = true;
    Transform* t = cam->transform();
    Vec3 pos = t->position();
    if (correction.root) pos += correction.cameraShift;
    f.cameraPosition = pos;
    f.view = ViewFromCamera(pos, t->rotation());
    float nearClip = cam->nearClip > 0 ? cam->nearClip : 0.3f;
    float farClip = cam->farClip > nearClip ? cam->farClip : nearClip + 1000;
    f.projection = glm::perspective(glm::radians(glm::clamp(cam->fieldOfView, 1.f, 179.f)), aspect > 0 ? aspect : 1.f,
                                    nearClip, farClip);
    f.sky.background = cam->backgroundColor;
  }
  if (Scene* s = engine.ActiveScene())
    if (auto* sky = dynamic_cast<SkyMaterial*>(s->skybox)) {
      f.sky.gradient = true;
      f.sky.top = sky->top;
      f.sky.horizon = sky->horizon;
      f.sky.bottom = sky->bottom;
      f.sky.sun = sky->sun;
      f.sky.sunDirection = sky->sunDirection;
      f.sky.sunColor = sky->sunColor;
      f.sky.sunSize = sky->sunSize;
    }

  bool haveLight = false;
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    if (!haveLight)
      if (auto* light = go.GetComponent<Light>(); light && light->enabled() && light->type == "directional") {
        haveLight = true;
        f.towardLight = -glm::normalize(go.transform()->forward());
        f.lightColor = light->color;
        f.lightIntensity = light->intensity;
      }
    const MeshRenderer* drawn = nullptr;
    const bool corrected = correction.root && UnderRoot(&go, correction.root);
    for (auto& c : go.components()) {
      if (!c->IsAlive() || !c->enabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
        const MeshData* mesh = UnitMesh(mr->mesh);
        if (!mesh) continue;
        DrawItem item;
        item.mesh = mesh;
        if (!WheelModel(go, *mr, item.model)) {
          Transform* t = go.transform();
          item.model = ModelMatrix(t->position(), t->rotation(), t->lossyScale() * mr->size);
        }
        if (corrected) item.model = correction.transform * item.model;
        item.color = mr->EffectiveColor();
        f.items.push_back(item);
        drawn = mr;
      }
    }
    // A collider piece with no renderer of its own shape is still drawn, so nothing solid is invisible.
    auto* mc = go.GetComponent<MeshCollider>();
    if (mc && mc->enabled() && !mc->isTrigger && !(drawn && drawn->mesh == mc->shape)) {
      DrawItem item;
      Transform* t = go.transform();
      if (mc->shape == "custom") {
        std::vector<Vec3> v;
        std::vector<std::uint32_t> tris;
        if (mc->LocalMesh(v, tris).empty()) item.mesh = CustomMesh(v, tris);
        item.model = ModelMatrix(t->position(), t->rotation(), t->lossyScale());
      } else {
        item.mesh = UnitMesh(mc->shape);
        item.model = ModelMatrix(t->position(), t->rotation(), t->lossyScale() * mc->size);
      }
      if (corrected) item.model = correction.transform * item.model;
      item.color = drawn ? drawn->EffectiveColor() : kColliderGrey;
      if (item.mesh) f.items.push_back(item);
    }
  });
  return f;
}

}  // namespace sky::desktop
