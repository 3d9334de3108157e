#include "BillboardEffect.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

void BillboardEffect::Start() {
  mainCam = sky::Camera::main();
  Turn();
  StartCoroutine(TurnAtFrameEnd());
}

void BillboardEffect::Turn() {
  sky::Camera* cam = mainCam.Get();
  if (!cam) return;
  sky::Transform* t = transform();
  t->LookAt(cam->transform()->position());
  // Heading only, so the sign stays upright whatever the camera's height.
  t->SetEulerAngles(sky::Vec3(0, t->eulerAngles().y, 0));
}

sky::Routine BillboardEffect::TurnAtFrameEnd() {
  for (;;) {
    co_await sky::EndOfFrame();
    Turn();
  }
}

void BillboardEffect::reflect(sky::Registry& r) {
  r.type<BillboardEffect>("BillboardEffect").field("mainCam", &BillboardEffect::mainCam);
}
