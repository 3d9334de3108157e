// BillboardEffect: keeps a sign turned toward the main camera about the vertical axis only.
#pragma once
#include "engine/core/Component.h"
#include "engine/media/Camera.h"

namespace sky {
class Registry;
}

class BillboardEffect : public sky::Component {
 public:
  sky::Ref<sky::Camera> mainCam;

  void Start() override;
  static void reflect(sky::Registry& r);

 private:
  void Turn(bool now);
  sky::Routine TurnAtFrameEnd();
};
