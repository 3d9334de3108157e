#include "platform/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsModule.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

std::vector<CameraCue*>& CameraCue::Live() {
  static std::vector<CameraCue*> live;
  return live;
}

void CameraCue::OnEnable() {
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void CameraCue::OnDisable() { Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end()); }

bool CameraCue::Contains(const Vec3& world) const {
  const Vec3 local = transform()->InverseTransformPoint(world);
  return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2 && std::abs(local.z) <= size.z / 2;
}

const CameraCue* CameraCue::At(const Vec3& world) {
  for (const CameraCue* cue : Live())
    if (cue->Contains(world)) return cue;
  return nullptr;
}

void CameraCue::reflect(Registry& r) {
  r.type<CameraCue>("CameraCue")
      .field("size", &CameraCue::size)
      .field("rise", &CameraCue::rise)
      .field("lookAhead", &CameraCue::lookAhead);
}

void ChaseCamera::SetMode(int m) {
  if (m == kCinematic) {
    // Each write starts the next shot, even when already cinematic.
    if (mode_ == kCinematic) ++shot_;
    shotTime_ = 0;
  }
  mode_ = m;
}

VehicleController* ChaseCamera::Car() const {
  if (VehicleController* c = target.Get()) return c;
  return VehicleController::activePlayer.Get();
}

Pose ChaseCamera::Desired() const {
  Pose out{transform()->position(), transform()->rotation()};
  VehicleController* car = Car();
  if (!car) return out;
  const Vec3 carPos = car->transform()->position();
  Vec3 focus = carPos + Vec3(0, lookHeight, 0);
  if (mode_ == kFollow) focus += heading_ * cueAhead_;
  Vec3 want;
  Vec3 up(0, 1, 0);
  if (mode_ == kTop) {
    want = carPos + Vec3(0, topHeight, 0);
    up = heading_;
  } else if (mode_ == kCinematic) {
    // Shots differ in start angle, radius and height; each one orbits slowly.
    const float angle = glm::radians(35.0f + 137.5f * float(shot_) + 12.0f * shotTime_);
    const float radius = 8.0f + 4.0f * float(shot_ % 3);
    const float rise = 1.5f + 3.0f * float(shot_ % 2);
    want = carPos + Vec3(std::sin(angle) * radius, rise, std::cos(angle) * radius);
  } else {
    want = carPos - heading_ * distance + Vec3(0, height + rise_ + cueRise_, 0);
  }
  // Never behind a ramp: pull the spot in along the line of sight from the car.
  if (PhysicsModule* physics = PhysicsModule::Find(); physics && mode_ != kTop) {
    const Vec3 from = carPos + Vec3(0, 1.5f, 0);
    if (auto hit = physics->Raycast(from, want)) {
      const Vec3 dir = glm::normalize(want - from);
      want = hit->point - dir * clearance;
    }
  }
  out.position = want;
  const Vec3 look = mode_ == kTop ? Vec3(0, -1, 0) : focus - want;
  if (glm::length(look) > 1e-4f) out.rotation = LookRotation(glm::normalize(look), up);
  return out;
}

void ChaseCamera::LateUpdate() {
  const float dt = Time::deltaTime();
  if (dt <= 0) return;  // halted: whatever placed the camera stays in charge
  shotTime_ += dt;
  VehicleController* car = Car();
  if (!car) return;
  Vec3 fwd = car->transform()->forward();
  fwd.y = 0;
  if (glm::length(fwd) > 0.2f) heading_ = glm::normalize(fwd);  // keep the last heading while pointing up or down
  const float k = 1.0f - std::exp(-sharpness * dt);
  const bool flying = car->dynamics() && car->dynamics()->WheelContactCount() == 0;
  airTime_ = flying ? airTime_ + dt : 0.0f;
  const float climb = jumpRise * std::clamp(airTime_ / std::max(riseTime, 1e-3f), 0.0f, 1.0f);
  rise_ += (climb - rise_) * k;
  const CameraCue* cue = flying ? nullptr : CameraCue::At(car->transform()->position());
  // Held through the flight, let go once the car is down past the cue.
  if (!flying) {
    cueRise_ += ((cue ? cue->rise : 0.0f) - cueRise_) * k;
    cueAhead_ += ((cue ? cue->lookAhead : 0.0f) - cueAhead_) * k;
  }

  const Pose want = Desired();
  Transform* t = transform();
  const Vec3 carNow = car->transform()->position();
  Vec3 pos;
  if (mode_ == kFollow) {
    // Carried along with the car, easing only the offset: no lag that grows with speed. A car
    // that jumped (a reset) leaves the camera where it was, to swing in from there.
    const bool jumped = !tracking_ || glm::length(carNow - lastCar_) > 25.0f;
    const Vec3 offset = t->position() - (jumped ? carNow : lastCar_);
    pos = carNow + glm::mix(offset, want.position - carNow, k);
  } else {
    pos = glm::mix(t->position(), want.position, k);
  }
  tracking_ = true;
  lastCar_ = carNow;
  // The eased spot must not sit inside a ramp either.
  if (PhysicsModule* physics = PhysicsModule::Find(); physics && mode_ != kTop) {
    const Vec3 from = car->transform()->position() + Vec3(0, 1.5f, 0);
    if (glm::length(pos - from) > 1e-3f)
      if (auto hit = physics->Raycast(from, pos)) pos = hit->point - glm::normalize(pos - from) * clearance;
    // Never down in a deck: keep a clearance over whatever lies right under the camera.
    if (auto under = physics->Raycast(pos + Vec3(0, 2.0f, 0), pos - Vec3(0, clearance, 0)))
      pos.y = std::max(pos.y, under->point.y + clearance);
  }
  t->SetPositionAndRotation(pos, glm::slerp(t->rotation(), want.rotation, k));
}

void ChaseCamera::reflect(Registry& r) {
  r.type<ChaseCamera>("ChaseCamera")
      .property("mode", &ChaseCamera::mode, &ChaseCamera::SetMode)
      .field("target", &ChaseCamera::target)
      .field("distance", &ChaseCamera::distance)
      .field("height", &ChaseCamera::height)
      .field("lookHeight", &ChaseCamera::lookHeight)
      .field("sharpness", &ChaseCamera::sharpness)
      .field("topHeight", &ChaseCamera::topHeight)
      .field("clearance", &ChaseCamera::clearance);
}

}  // namespace sky
