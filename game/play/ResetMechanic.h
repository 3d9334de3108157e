// ResetMechanic: holds the reset point (the last checkpoint entered) and the reset tries, and
// puts the player vehicle back on the reset point.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class ResetMechanic : public sky::Component {
 public:
  static sky::Ref<ResetMechanic> instance;
  // Where the main camera goes, from the car's spot before the reset.
  static constexpr sky::Vec3 kCameraOffset{0, 100, -65};

  sky::Ref<sky::Transform> checkPtTransform;
  sky::Ref<sky::Camera> mainCam;
  sky::Ref<sky::GameObject> vehicle;
  sky::Ref<sky::Rigidbody> vehicleRigidbody;
  int resetTries = 15;
  sky::Ref<sky::Text> resetTriesText;
  sky::Ref<sky::Button> resetButton;
  sky::Ref<sky::GameObject> checkPointSignal;
  sky::Ref<sky::AudioSource> checkPointSound;
  sky::Ref<sky::GameObject> checkPointResetPanel;

  void Awake() override;
  void Start() override;
  void ResetCheckPoint();
  static void reflect(sky::Registry& r);
};
