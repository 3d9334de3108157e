// What the renderer draws of the 3D scene this frame, read from the engine's models: the main
// camera, the sky, the sun and one item per mesh. No GL here.
#pragma once
#include <vector>

#include <glm/mat4x4.hpp>

#include "app/desktop/Meshes.h"
#include "engine/core/Engine.h"

namespace sky::desktop {

struct DrawItem {
  const MeshData* mesh = nullptr;
  glm::mat4 model{1};
  Color color;
};

struct SkyLook {
  bool gradient = false;  // false: clear to `background`
  Color background{0.19f, 0.3f, 0.47f, 1};
  Color top, horizon, bottom;
  bool sun = false;
  Vec3 sunDirection{0, 0.5f, 1};
  Color sunColor;
  float sunSize = 0.05f;
};

struct SceneFrame {
  bool hasCamera = false;
  glm::mat4 view{1}, projection{1};
  Vec3 cameraPosition{0};
  SkyLook sky;
  Vec3 towardLight = glm::normalize(Vec3(0.3f, 1.f, -0.4f));
  Color lightColor{1, 0.96f, 0.9f, 1};
  float lightIntensity = 1;
  std::vector<DrawItem> items;
};

// Moves one subtree (the player's car) between physics steps so a slow or uneven step rate
// still draws smoothly; the camera follows it by the same shift.
struct PoseCorrection {
  const GameObject* root = nullptr;
  glm::mat4 transform{1};  // drawn pose x inverse(transform pose), for everything below root
  Vec3 cameraShift{0};      // how far the root's drawn position is from its transform's
};

// The engine's left-handed world (x right, y up, z forward) seen through GL's clip space.
glm::mat4 ViewFromCamera(const Vec3& position, const Quat& rotation);
// Position, rotation and scale of a transform as a matrix.
glm::mat4 ModelMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale);

SceneFrame CollectScene(const Engine& engine, float aspect, const PoseCorrection& correction = {});

}  // namespace sky::desktop
