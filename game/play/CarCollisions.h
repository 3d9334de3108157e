// CarCollisions: on the player vehicle. Sorts the triggers it drives into: the finish wins the
// level, an obstacle halts the game and offers a reset.
#pragma once
#include "engine/core/Component.h"

namespace sky {
class Registry;
}

class CarCollisions : public sky::Component {
 public:
  static sky::Ref<CarCollisions> instance;

  void Awake() override;
  void OnTriggerEnter(sky::Collider& other) override;
  static void reflect(sky::Registry& r);
};
