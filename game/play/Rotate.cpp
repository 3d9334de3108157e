#include "Rotate.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
  // Kept within a turn so a long level doesn't eat the float's precision.
  angle.y = sky::WrapDegrees(angle.y + kDegreesPerSecond * sky::Time::deltaTime());
  transform()->SetEulerAngles(angle);
}

void Rotate::reflect(sky::Registry& r) { r.type<Rotate>("Rotate").field("angle", &Rotate::angle); }
