// SlowMotion: a trigger that slows the whole game to 0.2 for slowMoTime seconds of real time.
#pragma once
#include "engine/core/Component.h"

namespace sky {
class Registry;
}

class SlowMotion : public sky::Component {
 public:
  float slowMoTime = 2;

  void OnTriggerEnter(sky::Collider& other) override;
  static void reflect(sky::Registry& r);

 private:
  sky::Routine SlowMo();
};
