// Camera and Light: what the desktop renderer looks through and lights the scene with.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace sky {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  Camera();
  ~Camera() override;

  // The first enabled camera on an active object tagged "MainCamera" (surviving scene first,
  // then the active one), or null.
  static Camera* main();

  static void reflect(Registry& r);
};

class Light : public Component {
 public:
  std::string type = "directional";  // "directional" shines along the object's forward
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  static void reflect(Registry& r);
};

}  // namespace sky
