/*
 * Turns the live scene into a SceneFrame: camera matrices, sky, light, draw items, puffs and a
 * focus point. CollectScene builds a fresh frame in one walk over the objects, asking the helpers
 * above it for each shape's matrix, surface and picture. Smoke is worked out from the particle
 * system's clock alone, while DustTrail keeps its grains between frames. Its Update therefore has
 * to run each frame, and its Append adds to a frame already collected.
 */
#include "app/desktop/SceneDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>

#include "engine/core/Scene.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/play/ResetMechanic.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace sky::desktop {

namespace {

const Color kColliderGrey{0.55f, 0.57f, 0.6f, 1};

// The walk starts at `go` itself, so the root counts as being under its own root.
bool UnderRoot(const GameObject* go, const GameObject* root) {
  for (; go; go = go->parent())
    if (go == root) return true;
  return false;
}

// Custom collider meshes, kept by their content so a scene reload reuses them.
const MeshData* CustomMesh(const std::vector<Vec3>& v, const std::vector<std::uint32_t>& t) {
  // Entries are never erased and a std::map does not move its nodes, so the returned pointer stays
  // valid and the same shape yields the same pointer each time.
  static std::map<std::pair<std::vector<float>, std::vector<std::uint32_t>>, MeshData> cache;
  std::vector<float> key;
  key.reserve(v.size() * 3);
  for (const Vec3& p : v) key.insert(key.end(), {p.x, p.y, p.z});
  // An empty mesh goes in first and is built only when the key is new, so a repeated shape costs a
  // lookup.
  auto [it, added] = cache.try_emplace({std::move(key), t});
  if (added) it->second = MakeCustom(v, t);
  return &it->second;
}

// The index is also the wheel number handed to WheelPose, so the order of the names matters; 2 and
// 3 are the wheels DustTrail raises dust from.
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
  model = ModelMatrix(p.position, p.rotation * QuatFromEuler(Vec3(0, 0, 90)), mr.GetSize());
  return true;
}

bool HasSolidBox(const GameObject& go) {
  auto* box = go.GetComponent<BoxCollider>();
  return box && box->enabled() && !box->isTrigger;
}

bool UnderVehicle(const GameObject& go) {
  for (const GameObject* g = &go; g; g = g->parent())
    if (g->GetComponent<VehicleController>()) return true;
  return false;
}

// What a renderer's shape is in the course, read from the scene's own structure: decks and
// ramps carry colliders, gates sit under checkpoint triggers, the banner under the finish.
Surface SurfaceOf(const GameObject& go, const MeshRenderer& mr) {
  // The first match wins, so the order of these tests is part of the result: an object named
  // "Ground" with a solid box is Ground, not Deck, and a solid box on a vehicle is Deck, not Body.
  if (mr.GetMesh() == "ramp") return Surface::Ramp;
  if (mr.GetMesh() == "bank") return Surface::Bank;
  if (mr.GetMesh() == "billboard") return Surface::Billboard;
  const GameObject* parent = go.parent();
  if (parent && parent->GetComponentByType("CheckPoints")) return Surface::Gate;
  if (parent && (parent->GetName() == "Finish" || parent->CompareTag("Destination")) && go.GetName() == "Banner")
    return Surface::Finish;
  if (go.GetName() == "Ground") return Surface::Ground;
  // A showcase car's wheels are named like the driven car's.
  if (mr.GetMesh() == "cylinder" && WheelIndex(go.GetName()) >= 0) return Surface::Wheel;
  if (mr.GetMesh() == "box" && HasSolidBox(go)) return Surface::Deck;
  if (UnderVehicle(go)) return Surface::Body;
  return Surface::Plain;
}

// Cheap repeatable jitter in [-1, 1].
float Jitter(std::uint32_t n) {
  // Unsigned arithmetic wraps, which the mixing relies on. The low 31 bits divided by 2^30 lie
  // between 0 and 2, and taking that from 1 gives the range.
  n = (n << 13) ^ n;
  n = n * (n * n * 15731u + 789221u) + 1376312589u;
  return 1.f - float(n & 0x7fffffffu) / 1073741824.f;
}

// The puffs of a playing particle system: a looping one is a soft column that rises, spreads
// and fades; a one-shot one (the garage's smoke on a new car) bursts out along the floor.
void AppendParticles(const GameObject& go, const ParticleSystem& ps, std::vector<Puff>& out) {
  // A duration of 10 is drawn as 3 seconds and one of 0.1 as half a second, which also keeps the
  // divisions by `life` away from zero.
  const double life = std::max(0.5, std::min(double(ps.duration), 3.0));
  const double t = ps.time();
  Vec3 origin = const_cast<GameObject&>(go).transform()->position();
  float scale = std::max(0.2f, const_cast<GameObject&>(go).transform()->lossyScale().x);
  if (!ps.loop) {
    const int count = 36;
    for (int i = 0; i < count; ++i) {
      auto n = std::uint32_t(i * 7919 + 29);
      // Births are spread over the first quarter of `life`: with 2 seconds, the last of the 36
      // puffs starts at about 0.49. Puffs not yet born or past their life are skipped, so the
      // burst ends by itself.
      double born = life * 0.25 * double(i) / count;
      double age = t - born;
      if (age < 0 || age > life) continue;
      float k = float(age / life);
      float angle = 6.2831853f * float(i) / float(count) + Jitter(n) * 0.3f;
      float reach = (1.2f + 2.4f * std::sqrt(k)) * (0.8f + 0.2f * Jitter(n + 1));
      Vec3 p = origin + Vec3(std::cos(angle) * reach, 0.15f + float(age) * 0.5f, std::sin(angle) * reach) * scale;
      Color c = ps.startColor;
      // Fades in over the first eighth of the puff's life, so it does not pop into view, then
      // thins out to nothing at the end.
      c.a = c.a * 0.6f * (1 - k) * std::min(1.f, k * 8);
      out.push_back({p, (0.45f + 1.1f * k) * scale, c});
    }
    return;
  }
  const int count = 28;
  for (int i = 0; i < count; ++i) {
    double offset = life * double(i) / count;
    // Ages are staggered evenly and wrap round, so the column is full from the start. With life 3
    // and t 1, puff 14 has offset 1.5 and age 2.5. Adding `life` keeps the fmod argument positive.
    double age = std::fmod(t + life - offset, life);
    float k = float(age / life);
    // The seed depends only on the index, so a puff keeps its path from frame to frame without any
    // stored state.
    auto n = std::uint32_t(i * 7919 + 17);
    Vec3 p = origin + Vec3(Jitter(n) * 0.5f + Jitter(n + 3) * k * 1.2f, float(age) * 1.1f,
                           Jitter(n + 1) * 0.5f + Jitter(n + 5) * k * 1.2f) *
                          scale;
    Color c = ps.startColor;
    c.a = c.a * 0.55f * (1 - k) * std::min(1.f, k * 6);
    out.push_back({p, (0.35f + 0.9f * k) * scale, c});
  }
}

}  // namespace

// The arrow board is kept for the "Chevron" material. Other boards are picked by a hash of the
// object's name, so a board shows the same picture on every run; a name that lands on the arrow
// gets the jump board instead.
std::string BillboardPicture(const std::string& objectName, const std::string& material) {
  if (material == "Chevron") return "board_arrow";
  static const std::array<const char*, 6> boards = {"board_skyline", "board_arrow", "board_quillfen",
                                                    "board_fuel",    "board_tyres", "board_jump"};
  std::uint32_t h = 2166136261u;
  for (char ch : objectName) h = (h ^ std::uint8_t(ch)) * 16777619u;
  const char* board = boards[h % boards.size()];
  return board == std::string_view("board_arrow") ? "board_jump" : board;
}

void DustTrail::Update(const Engine&, double dt) {
  now_ += dt;
  for (Grain& g : puffs_) {
    g.position += g.velocity * float(dt);
    // Raising to the power `dt` makes the drag independent of frame rate: a fifth of the speed is
    // left after one second, however many steps it took.
    g.velocity *= float(std::pow(0.2, dt));
    g.velocity.y += float(0.6 * dt);
  }
  // The same 1.4 seconds divides the age in Append; change both together, or the fade there runs
  // past its end or stops short.
  std::erase_if(puffs_, [&](const Grain& g) { return now_ - g.born > 1.4; });
  VehicleController* car = VehicleController::activePlayer.Get();
  VehicleDynamics* dyn = car && car->gameObject()->activeInHierarchy() ? car->dynamics() : nullptr;
  // Grains already in the air have been moved and aged by now, so they still fade when the car is
  // gone, slow or off the ground.
  if (!dyn || dyn->WheelContactCount() < 2 || std::abs(dyn->Speed()) < 5) return;
  // `carry_` keeps the fraction of a grain pair owed between frames. At speed 12 and 60 frames a
  // second each frame adds 0.2, so a pair appears about every fifth frame; from speed 30 up the
  // rate stays at 30 pairs a second.
  carry_ += dt * std::min(30.0, 1.0 * double(std::abs(dyn->Speed())));
  Vec3 back = -dyn->Velocity() * 0.08f;
  // The size limit bounds the burst after a long frame: 10 seconds at full rate would owe 300
  // pairs, but the loop stops at 200.
  while (carry_ >= 1 && puffs_.size() < 400) {
    carry_ -= 1;
    auto n = std::uint32_t(puffs_.size() * 131 + std::uint32_t(now_ * 1000));
    for (int wheel : {2, 3}) {
      Pose w = dyn->WheelPose(wheel);
      Vec3 at = w.position - Vec3(0, dyn->Params().wheelRadius * 0.8f, 0);
      Vec3 v = back + Vec3(Jitter(n + std::uint32_t(wheel)) * 1.2f, 0.8f + 0.5f * Jitter(n + 9), Jitter(n + 5) * 1.2f);
      puffs_.push_back({at, v, now_});
    }
  }
}

void DustTrail::Append(SceneFrame& f) const {
  for (const Grain& g : puffs_) {
    // Runs from 0 at birth to 1 at removal, growing the puff from 0.25 to 1.05 while its alpha
    // falls from 0.26 to 0.
    float k = float((now_ - g.born) / 1.4);
    f.puffs.push_back({g.position, 0.25f + 0.8f * k, {0.84f, 0.81f, 0.75f, 0.26f * (1 - k)}});
  }
}

// The camera looks along its +z, while glm::perspective expects the view along -z, so z is flipped
// after the inverse. For an unrotated camera at the origin, a point at (0, 0, 5) lands at (0, 0,
// -5).
glm::mat4 ViewFromCamera(const Vec3& position, const Quat& rotation) {
  glm::mat4 world = ModelMatrix(position, rotation, Vec3(1));
  return glm::scale(glm::mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

// Applied right to left: scale in the mesh's own axes, then rotation, then the move into place.
glm::mat4 ModelMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
}

// The angle is vertical. A window narrower than 16:9 opens it so the width seen stays that of
// 16:9: 60 degrees at 4:3 becomes about 75. Wider windows keep the angle as it is.
float WindowFieldOfView(float fieldOfView, float aspect) {
  const float wide = 16.f / 9.f, fov = glm::clamp(fieldOfView, 1.f, 179.f);
  // Written as a negated test so that NaN is caught along with zero and negative aspects.
  if (!(aspect > 0) || aspect >= wide) return fov;
  float opened = 2 * std::atan(std::tan(glm::radians(fov) / 2) * wide / aspect);
  return std::min(glm::degrees(opened), 179.f);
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
    // The projection needs 0 < near < far, so unusable values are replaced: near 0 and far 0
    // become 0.3 and 1000.3.
    float nearClip = cam->nearClip > 0 ? cam->nearClip : 0.3f;
    float farClip = cam->farClip > nearClip ? cam->farClip : nearClip + 1000;
    f.projection = glm::perspective(glm::radians(WindowFieldOfView(cam->fieldOfView, aspect)),
                                    aspect > 0 ? aspect : 1.f, nearClip, farClip);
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
      // Night is judged by the weighted brightness of the sky's top colour: (0.05, 0.07, 0.15)
      // comes to about 0.07, below 0.2, so it counts as night.
      f.night = 0.3f * sky->top.r + 0.59f * sky->top.g + 0.11f * sky->top.b < 0.2f;
    }

  // While the checkpoint signal shows, the gate just passed lights up.
  const GameObject* passedGate = nullptr;
  if (ResetMechanic* rm = ResetMechanic::instance.Get())
    if (GameObject* signal = rm->checkPointSignal.Get(); signal && signal->activeInHierarchy())
      if (Transform* t = rm->checkPtTransform.Get()) passedGate = t->gameObject();

  bool haveLight = false;
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    // The first active, enabled directional light met in the walk lights the whole frame; later
    // ones are ignored.
    if (!haveLight)
      if (auto* light = go.GetComponent<Light>(); light && light->enabled() && light->type == "directional") {
        haveLight = true;
        // Light travels along the object's forward axis, so the negated axis points back towards
        // its source.
        f.towardLight = -glm::normalize(go.transform()->forward());
        f.lightColor = light->color;
        f.lightIntensity = light->intensity;
      }
    for (auto& c : go.components())
      if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && ps->IsAlive() && ps->enabled() && ps->isPlaying())
        AppendParticles(go, *ps, f.puffs);
    const MeshRenderer* drawn = nullptr;
    const bool corrected = correction.root && UnderRoot(&go, correction.root);
    for (auto& c : go.components()) {
      if (!c->IsAlive() || !c->enabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
        const MeshData* mesh = UnitMesh(mr->GetMesh());
        if (!mesh) continue;
        DrawItem item;
        item.mesh = mesh;
        // A driven wheel takes its pose from the vehicle dynamics and its size from the renderer
        // alone, without the object's scale. Without dynamics, the wheel falls through to its own
        // transform.
        if (WheelModel(go, *mr, item.model)) {
          item.surface = Surface::Wheel;
          item.size = mr->GetSize();
        } else {
          Transform* t = go.transform();
          item.size = t->lossyScale() * mr->GetSize();
          item.model = ModelMatrix(t->position(), t->rotation(), item.size);
          item.surface = SurfaceOf(go, *mr);
          if (item.surface == Surface::Billboard)
            item.picture = BillboardPicture(go.GetName(), mr->material ? mr->material->GetName() : "");
          if (item.surface == Surface::Ground) item.castsShadow = false;
          if (item.surface == Surface::Gate && go.parent() == passedGate) item.glow = 1;
        }
        // Multiplied on the left, so the correction acts in world space, after the object's own
        // placement.
        if (corrected) item.model = correction.transform * item.model;
        item.color = mr->EffectiveColor();
        f.items.push_back(item);
        drawn = mr;
      }
    }
    // A collider piece with no renderer of its own shape is still drawn, so nothing solid is invisible.
    auto* mc = go.GetComponent<MeshCollider>();
    // `drawn` is the last renderer that gave a mesh. A "box" renderer with a "ramp" collider
    // therefore gets a second item, in the renderer's colour.
    if (mc && mc->enabled() && !mc->isTrigger && !(drawn && drawn->GetMesh() == mc->shape)) {
      DrawItem item;
      Transform* t = go.transform();
      if (mc->shape == "custom") {
        std::vector<Vec3> v;
        std::vector<std::uint32_t> tris;
        if (mc->LocalMesh(v, tris).empty()) item.mesh = CustomMesh(v, tris);
        // A custom mesh carries its own dimensions, so only the object's scale applies; the unit
        // shapes below are also multiplied by the collider's size.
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
  // The focus follows the active car, shifted by the same amount as the camera so the two stay
  // together. With no car it sits 25 units ahead of the camera, and with neither it is left unset.
  if (VehicleController* car = VehicleController::activePlayer.Get(); car && car->gameObject()->activeInHierarchy()) {
    f.focus = car->transform()->position();
    if (correction.root) f.focus += correction.cameraShift;
    f.hasFocus = true;
  } else if (f.hasCamera) {
    f.focus = f.cameraPosition + glm::normalize(Camera::main()->transform()->forward()) * 25.f;
    f.hasFocus = true;
  }
  return f;
}

}  // namespace sky::desktop
