// LevelMusic: the level's music loop. It starts with the driving, when the countdown hands the
// player the car, so the level opens on the countdown's beeps alone.
#pragma once
#include "engine/core/Component.h"
#include "engine/media/AudioSource.h"

namespace sky {
class Registry;
}

class LevelMusic : public sky::Component {
 public:
  sky::Ref<sky::AudioSource> music;

  void Update() override;
  static void reflect(sky::Registry& r);

 private:
  bool started_ = false;
};
