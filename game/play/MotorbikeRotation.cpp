/*
 * Turns the object about its own Y axis, scaling by frame time so the speed doesn't depend on the
 * frame rate.
 */
#include "MotorbikeRotation.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

void MotorbikeRotation::Update() {
  transform()->Rotate(sky::Vec3(0, 1, 0), float(mSpeed) * sky::Time::deltaTime(), sky::Space::Self);
}

void MotorbikeRotation::reflect(sky::Registry& r) {
  r.type<MotorbikeRotation>("MotorbikeRotation").field("mSpeed", &MotorbikeRotation::mSpeed);
}
