#include "BillboardEffect.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

void BillboardEffect::Start() {
  mainCam = sky::Camera::main();
  Turn(true);
  StartCoroutine(TurnAtFrameEnd());
}

void BillboardEffect::Turn(bool now) {
  sky::Camera* cam = mainCam.Get();
  if (!cam) return;
  sky::Transform* t = transform();
  // Heading only, so the sign stays upright whatever the camera's height; with the camera
  // straight above it keeps the heading it had.
  const sky::Vec3 d = cam->transform()->position() - t->position();
  if (d.x * d.x + d.z * d.z < 1e-12f) return;
  // At the frame's end the turn waits until the sign is drawn or read (headless: never).
  if (now)
    t->SetRotation(glm::angleAxis(std::atan2(d.x, d.z), sky::Vec3(0, 1, 0)));
  else
    t->DeferHeading(d);
}

sky::Routine BillboardEffect::TurnAtFrameEnd() {
  for (;;) {
    co_await sky::EndOfFrame();
    Turn(false);
  }
}

void BillboardEffect::reflect(sky::Registry& r) {
  r.type<BillboardEffect>("BillboardEffect").field("mainCam", &BillboardEffect::mainCam);
}
