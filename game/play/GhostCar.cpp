/*
 * Builds a see-through copy of a car model and moves it along a recorded run. Create copies the
 * visuals under a fresh object and stores the poses; ShowAfterSteps then uses the caller's step
 * count as an index into them, so playback keeps no clock of its own. Paced resamples a run to end
 * at another time, and its result has the form Create takes.
 */
#include "GhostCar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/media/MeshRenderer.h"

namespace {

// The visual part of `from` below `to`: transforms and meshes only, no physics or controllers.
void CopyVisuals(const sky::GameObject& from, sky::GameObject& to, const sky::Color* tint) {
  for (const auto& child : from.children()) {
    auto copy = std::make_unique<sky::GameObject>(child->GetName());
    copy->SetActive(child->activeSelf());
    sky::Transform* src = child->transform();
    sky::Transform* dst = copy->transform();
    dst->localPosition = src->localPosition;
    dst->localRotation = src->localRotation;
    dst->localScale = src->localScale;
    if (const auto* mesh = child->GetComponent<sky::MeshRenderer>()) {
      auto* m = copy->AddComponent<sky::MeshRenderer>();
      // Every reflected field, through the type's own setters, as a copy made by Instantiate.
      const sky::CloneMap none;
      for (const sky::FieldInfo& f : sky::Registry::Get().TypeOf(*mesh)->fields) f.copy(m, mesh, none);
      // Set after the field copy so that nothing it brings over replaces them; alpha comes last
      // and so overrides a tint's alpha too.
      m->overrideColor = true;
      m->color = tint ? *tint : mesh->EffectiveColor();
      m->color.a = GhostCar::kAlpha;
    }
    // The recursion has to come before the move, which leaves `copy` null.
    CopyVisuals(*child, *copy, tint);
    to.AddChild(std::move(copy));
  }
}

}  // namespace

GhostCar* GhostCar::Create(const sky::GameObject& model, std::vector<GhostPose> poses, std::string kind,
                           const sky::Color* tint) {
  sky::GameObject* root = sky::Engine::Get().CreateObject("GhostCar");
  // Built while inactive, so the parts wake together when it shows.
  root->SetActive(false);
  root->tag = "Ghost";
  CopyVisuals(model, *root, tint);
  auto* ghost = root->AddComponent<GhostCar>();
  ghost->poses = std::move(poses);
  ghost->kind = std::move(kind);
  if (!ghost->poses.empty())
    root->transform()->SetPositionAndRotation(ghost->poses[0].position, ghost->poses[0].rotation);
  root->SetActive(true);
  return ghost;
}

// With a 20 ms step, 101 poses (2 s) paced to 4 s give last = 200, so 201 poses; k = 1 falls at u
// = 0.5, halfway between poses 0 and 1. An empty run, or a time that is zero, negative or NaN,
// returns the run unchanged.
std::vector<GhostPose> GhostCar::Paced(const std::vector<GhostPose>& run, float seconds) {
  if (run.empty() || !(seconds > 0)) return run;
  const double step = double(sky::Engine::kFixedStepNs) * 1e-9;
  const size_t last = size_t(std::max(1.0, std::round(double(seconds) / step)));
  const double from = double(run.size() - 1);
  std::vector<GhostPose> out;
  out.reserve(last + 1);
  for (size_t k = 0; k <= last; ++k) {
    const double u = from * double(k) / double(last);
    const size_t i = std::min(size_t(u), run.size() - 1);
    // At k == last, u is the final index: j is held there and the run's last pose comes out
    // exactly.
    const size_t j = std::min(i + 1, run.size() - 1);
    const float f = float(u - double(i));
    out.push_back({glm::mix(run[i].position, run[j].position, f), glm::slerp(run[i].rotation, run[j].rotation, f)});
  }
  return out;
}

void GhostCar::ShowAfterSteps(int64_t stepsTaken) {
  if (finished) return;
  // With three poses, counts 0 to 2 are shown, `arrived` turns true at 2, and 3 hides the object.
  // `finished` then makes later calls return early, even for a smaller count.
  if (stepsTaken < 0 || size_t(stepsTaken) >= poses.size()) {
    finished = true;
    gameObject()->SetActive(false);
    return;
  }
  shownPose = int32_t(stepsTaken);
  arrived = size_t(stepsTaken) + 1 == poses.size();
  const GhostPose& p = poses[size_t(stepsTaken)];
  transform()->SetPositionAndRotation(p.position, p.rotation);
}

void GhostCar::reflect(sky::Registry& r) {
  r.type<GhostCar>("GhostCar")
      .field("kind", &GhostCar::kind)
      .field("shownPose", &GhostCar::shownPose)
      .field("arrived", &GhostCar::arrived)
      .field("finished", &GhostCar::finished);
}
