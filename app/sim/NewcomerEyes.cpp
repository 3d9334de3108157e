#include "app/sim/NewcomerEyes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/PhysicsModule.h"

namespace sky {

namespace {

// Bend-warning boards are yellow; the jump and start signs are orange and blue.
bool IsChevronColour(const Color& c) { return c.r > 0.9f && c.g > 0.8f && c.b < 0.4f; }

bool PartOf(const GameObject* obj, const GameObject& root) {
  for (; obj; obj = obj->parent())
    if (obj == &root) return true;
  return false;
}

}  // namespace

void NewcomerEyes::Gather(Engine& engine) {
  gathered_ = true;
  engine.ForEachObject([&](GameObject& g) {
    if (auto* m = g.GetComponent<MeshRenderer>(); m && m->GetMesh() == "billboard")
      boards_.push_back(
          {Ref<GameObject>(&g), 0.5f * std::min(m->GetSize().x, m->GetSize().y), IsChevronColour(m->EffectiveColor())});
  });
}

RoadPicture NewcomerEyes::Look(Engine& engine, const GameObject& car) {
  RoadPicture pic;
  Camera* cam = Camera::main();
  PhysicsModule* physics = PhysicsModule::Find();
  if (!cam || !physics) return pic;
  if (!gathered_) Gather(engine);
  pic.seen = true;

  const Vec3 eye = cam->transform()->position();
  const Quat look = cam->transform()->rotation();
  const Vec3 fwd = look * Vec3(0, 0, 1), up = look * Vec3(0, 1, 0), side = look * Vec3(1, 0, 0);
  const float tanY = std::tan(glm::radians(cam->fieldOfView) * 0.5f), tanX = tanY * kAspect;

  const Vec3 carPos = car.transform()->position();
  Vec3 heading = car.transform()->forward();
  heading.y = 0;
  if (glm::length(heading) < 0.2f) return pic;  // nose up or down: nothing to steer by
  heading = glm::normalize(heading);
  const Vec3 right(heading.z, 0, -heading.x);

  std::vector<Vec3> hits;
  auto cast = [&](const Vec3& dir) {
    // The car on screen hides a little of the road; look past it.
    Vec3 from = eye;
    std::optional<RayHit> hit;
    for (int tries = 0; tries < 4; ++tries) {
      hit = physics->Raycast(from, eye + dir * kRange);
      if (!hit) break;
      const Collider* c = physics->ColliderOf(hit->userId);
      if (!c || !PartOf(c->gameObject(), car)) break;
      from = hit->point + dir * 0.05f;
      hit.reset();
    }
    float reach = hit ? glm::length(hit->point - eye) : kRange;
    // A board nearer than the surface the ray meets is what this ray sees.
    for (const Board& b : boards_) {
      const GameObject* g = b.object.Get();
      if (!g || !g->activeInHierarchy()) continue;
      const Vec3 to = g->transform()->position() - eye;
      const float t = glm::dot(to, dir);
      if (t <= 0 || t >= reach || glm::length(to - dir * t) > b.radius) continue;
      reach = t;
      hit.reset();
      if (b.chevron) {
        const float ahead = glm::dot(g->transform()->position() - carPos, heading);
        if (ahead > 0) pic.chevronAhead = std::min(pic.chevronAhead, ahead);
      }
    }
    if (!hit || hit->normal.y < 0.55f) return;  // sky, a board, a wall: nothing to drive on
    const Vec3 rel = hit->point - carPos;
    const float ahead = glm::dot(rel, heading);
    if (ahead < 0 || rel.y < -40.0f || rel.y > 25.0f) return;
    if (ahead < RoadPicture::kBinLength * RoadPicture::kBins) hits.emplace_back(ahead, glm::dot(rel, right), rel.y);
  };
  for (int row = 0; row < kRows; ++row) {
    const float v = 1.0f - 2.0f * (float(row) + 0.5f) / float(kRows);
    for (int col = 0; col < kColumns; ++col) {
      const float u = -1.0f + 2.0f * (float(col) + 0.5f) / float(kColumns);
      cast(glm::normalize(fwd + side * (u * tanX) + up * (v * tanY)));
    }
  }
  // Far off, the road is a thin band just under the horizon: the eye reads it finely there, so
  // the rays are denser there too, a row for every few metres of road (inside the view only).
  Vec3 flat(fwd.x, 0, fwd.z);
  if (glm::length(flat) > 0.1f) {
    flat = glm::normalize(flat);
    const Vec3 across(flat.z, 0, -flat.x);
    const float above = eye.y - carPos.y + 0.7f;
    for (float d = 30.0f; d <= 240.0f; d += 10.0f)
      for (int col = 0; col < kColumns; ++col) {
        const float u = -1.0f + 2.0f * (float(col) + 0.5f) / float(kColumns);
        const Vec3 dir = glm::normalize(flat + across * (u * tanX) - Vec3(0, above / d, 0));
        const float z = glm::dot(dir, fwd);
        if (z > 0 && std::abs(glm::dot(dir, up)) <= tanY * z && std::abs(glm::dot(dir, side)) <= tanX * z) cast(dir);
      }
  }
  TraceRoad(hits, pic);
  return pic;
}

void NewcomerEyes::TraceRoad(std::vector<Vec3>& hits, RoadPicture& pic) {
  std::sort(hits.begin(), hits.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
  float height = -1.0f, centre = 0.0f;  // the deck under the car
  int last = -1;
  size_t i = 0;
  for (int k = 0; k < RoadPicture::kBins; ++k) {
    const float end = float(k + 1) * RoadPicture::kBinLength;
    // A ramp climbs or a landing drops a few metres a bin; across a gap, more.
    const float gap = float(k - last) * RoadPicture::kBinLength;
    const float tolerance = 2.0f + 0.45f * gap;
    RoadBin& bin = pic.road[size_t(k)];
    for (; i < hits.size() && hits[i].x < end; ++i) {
      const Vec3& h = hits[i];
      if (std::abs(h.z - height) > tolerance || std::abs(h.y - centre) > 20.0f + gap) continue;
      if (bin.hits == 0) bin.left = bin.right = h.y;
      bin.left = std::min(bin.left, h.y);
      bin.right = std::max(bin.right, h.y);
      bin.height += (h.z - bin.height) / float(++bin.hits);
    }
    if (bin.hits > 0) {
      height = bin.height;
      centre = 0.5f * (bin.left + bin.right);
      last = k;
    }
  }
}

}  // namespace sky
