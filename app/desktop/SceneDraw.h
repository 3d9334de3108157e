// What the renderer draws of the 3D scene this frame, read from the engine's models: the main
// camera, the sky, the sun and one item per mesh. No GL here.
#pragma once
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "app/desktop/Meshes.h"
#include "engine/core/Engine.h"

namespace sky::desktop {

// How the fragment shader dresses a shape, beyond its flat colour.
enum class Surface : int {
  Plain = 0,
  Deck = 1,        // edge lines and a dashed centre line on top, darker sides
  Ramp = 2,        // chevrons up the slope (rising along z)
  Bank = 3,        // chevrons up a bank (rising along x)
  Wheel = 4,       // tread grooves, rim and spoked hub that turn with the wheel
  Billboard = 5,   // a picture on both faces, framed
  Gate = 6,        // checkpoint gate: a two-row checker band
  Finish = 7,      // the finish banner: a chequered flag
  Ground = 8,      // mown stripes
  Body = 9,        // car body: a light sheen
  City = 10,       // building blocks: rows of windows, lit at night
  Reflector = 11,  // catches the light: never darker than its colour
};

struct DrawItem {
  const MeshData* mesh = nullptr;
  glm::mat4 model{1};
  Color color;
  Surface surface = Surface::Plain;
  Vec3 size{1};         // the unit mesh's scale, so patterns are laid out in metres
  std::string picture;  // Billboard: the picture's name
  bool castsShadow = true;
  float glow = 0;  // 0..1 brightened (a checkpoint gate just passed)
  // A sphere round it in the world, for items worth leaving out when off screen (radius 0: always drawn).
  Vec3 boundsCentre{0};
  float boundsRadius = 0;
};

// One soft round puff, camera-facing.
struct Puff {
  Vec3 position{0};
  float radius = 0.5f;
  Color color{1, 1, 1, 0.5f};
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
  std::vector<Puff> puffs;
  // Windows light up and reflectors glow.
  bool night = false;
  // Where the shadows matter most: the player's car, else a point ahead of the camera.
  Vec3 focus{0};
  bool hasFocus = false;
};

// Moves one subtree (the player's car) between physics steps so a slow or uneven step rate
// still draws smoothly; the camera follows it by the same shift.
struct PoseCorrection {
  const GameObject* root = nullptr;
  glm::mat4 transform{1};  // drawn pose x inverse(transform pose), for everything below root
  Vec3 cameraShift{0};     // how far the root's drawn position is from its transform's
};

// The engine's left-handed world (x right, y up, z forward) seen through GL's clip space.
glm::mat4 ViewFromCamera(const Vec3& position, const Quat& rotation);

// The vertical field of view (degrees) a window of `aspect` (width / height) draws for a camera
// of `fieldOfView`: as the camera says at 16:9 and wider; narrower, it opens up so the window
// still sees as far to each side as a 16:9 one (an upright window's car fits between its arrows).
float WindowFieldOfView(float fieldOfView, float aspect);
// Position, rotation and scale of a transform as a matrix.
glm::mat4 ModelMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale);

SceneFrame CollectScene(const Engine& engine, float aspect, const PoseCorrection& correction = {});

// The picture a billboard shows: a bend board (material "Chevron") always the chevron arrows; any
// other sign one of the advertising boards, picked by its name so it stays the same from frame
// to frame, and never the arrows, which only ever mean a bend.
std::string BillboardPicture(const std::string& objectName, const std::string& material = "");

// Dust thrown up behind a car whose wheels are on the ground at speed, kept between frames in
// real time. `Update` once per drawn frame; `Append` adds the puffs to a frame.
class DustTrail {
 public:
  void Update(const Engine& engine, double realSeconds);
  void Append(SceneFrame& frame) const;
  size_t size() const { return puffs_.size(); }

 private:
  struct Grain {
    Vec3 position, velocity;
    double born;
  };
  std::vector<Grain> puffs_;
  double now_ = 0, carry_ = 0;
};

}  // namespace sky::desktop
