// LightmapChanger: gives the course one of four looks (sky and ramp colours) by level.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/Material.h"

namespace sky {
class Registry;
}

class LightmapChanger : public sky::Component {
 public:
  std::vector<sky::Ref<sky::SkyMaterial>> mSkybox;
  sky::Ref<sky::Material> ramp1Material;
  sky::Ref<sky::Material> ramp2Material;
  sky::Ref<sky::Material> ramp3Material;
  sky::Ref<sky::Material> flagMaterial;

  // Reads LevelManager.instance, so LevelManager must wake first.
  void Awake() override;
  void SetToSkybox1();
  void SetToSkybox2();
  void SetToSkybox3();
  void SetToSkybox4();

  static void reflect(sky::Registry& r);

 private:
  void ApplyLook(int look);
};
