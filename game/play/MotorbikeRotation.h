// MotorbikeRotation: spins an object about its own up axis at mSpeed degrees per second.
#pragma once
#include "engine/core/Component.h"

namespace sky {
class Registry;
}

class MotorbikeRotation : public sky::Component {
 public:
  int mSpeed = 0;

  void Update() override;
  static void reflect(sky::Registry& r);
};
