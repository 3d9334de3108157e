// Rotate: spins an object about the world vertical at 100 degrees per second, keeping the tilt
// (x and z) it had at the first frame.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {
class Registry;
}

class Rotate : public sky::Component {
 public:
  static constexpr float kDegreesPerSecond = 100;
  sky::Vec3 angle{0, 0, 0};

  void Start() override;
  void Update() override;
  static void reflect(sky::Registry& r);
};
