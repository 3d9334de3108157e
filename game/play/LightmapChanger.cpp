/*
 * At wake-up the current level's index picks one of four looks, and applying a look swaps the
 * scene's sky and recolours four materials. The registered operations enter at the same point, so
 * a look can also be set without a level.
 */
#include "LightmapChanger.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "game/play/LevelManager.h"

namespace {

struct Rgb {
  int r, g, b;
};

struct Look {
  Rgb ramp1, ramp2, flag, ramp3;
};

// Row 0 is look 1. Within a row the flag colour comes before ramp3, following the field order of
// the struct.
constexpr Look kLooks[4] = {
    {{143, 161, 164}, {95, 126, 140}, {206, 255, 254}, {206, 255, 254}},
    {{154, 118, 76}, {154, 118, 76}, {226, 191, 140}, {226, 191, 140}},
    {{132, 133, 135}, {154, 161, 164}, {227, 246, 255}, {227, 246, 255}},
    {{125, 105, 76}, {125, 105, 76}, {255, 251, 150}, {255, 251, 150}},
};

// Scales 0-255 channels to the 0-1 range, so 51 becomes 0.2, and makes the colour opaque. An unset
// material is skipped.
void Paint(const sky::Ref<sky::Material>& m, Rgb c) {
  if (sky::Material* mat = m.Get()) mat->color = sky::Color{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
}

}  // namespace

void LightmapChanger::Awake() {
  LevelManager* lm = LevelManager::instance.Get();
  if (!lm) return;
  int level = lm->currentLevel;
  // Levels outside 0 to 19 keep the sky and colours they already have.
  if (level < 0 || level >= 20) return;
  // The looks repeat every four levels: level 6 gives 6 % 4 = 2, the third look.
  switch (level % 4) {
    case 0: SetToSkybox1(); break;
    case 1: SetToSkybox2(); break;
    case 2: SetToSkybox3(); break;
    default: SetToSkybox4(); break;
  }
}

void LightmapChanger::SetToSkybox1() { ApplyLook(1); }
void LightmapChanger::SetToSkybox2() { ApplyLook(2); }
void LightmapChanger::SetToSkybox3() { ApplyLook(3); }
void LightmapChanger::SetToSkybox4() { ApplyLook(4); }

// look counts from 1 and must stay within 1 to 4, because it indexes the colour table as look - 1.
void LightmapChanger::ApplyLook(int look) {
  // With a sky list shorter than the look number, the sky stays as it is and only the colours
  // change.
  if (size_t(look - 1) < mSkybox.size()) {
    sky::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
    if (!scene) scene = sky::SceneManager::GetActiveScene();
    if (scene) scene->skybox = mSkybox[size_t(look - 1)].Get();
  }
  const Look& l = kLooks[look - 1];
  Paint(ramp1Material, l.ramp1);
  Paint(ramp2Material, l.ramp2);
  Paint(flagMaterial, l.flag);
  Paint(ramp3Material, l.ramp3);
}

void LightmapChanger::reflect(sky::Registry& r) {
  r.type<LightmapChanger>("LightmapChanger")
      .field("mSkybox", &LightmapChanger::mSkybox)
      .field("ramp1Material", &LightmapChanger::ramp1Material)
      .field("ramp2Material", &LightmapChanger::ramp2Material)
      .field("ramp3Material", &LightmapChanger::ramp3Material)
      .field("flagMaterial", &LightmapChanger::flagMaterial)
      .op("SetToSkybox1", &LightmapChanger::SetToSkybox1)
      .op("SetToSkybox2", &LightmapChanger::SetToSkybox2)
      .op("SetToSkybox3", &LightmapChanger::SetToSkybox3)
      .op("SetToSkybox4", &LightmapChanger::SetToSkybox4);
}
