// AudioListener: the ears of the scene; its volume and pause are global, as on a phone.
#pragma once
#include "engine/core/Component.h"

namespace sky {

class Registry;

class AudioListener : public Component {
 public:
  static inline float volume = 1;    // 0..1, read through Gain()
  static inline bool pause = false;  // holds every audio source where it is

  static float Gain();  // volume clamped to 0..1 (NaN reads as 0)
  static void reflect(Registry& r);
};

// Back to full volume, unpaused: a fresh run.
void ResetAudioListener();

}  // namespace sky
