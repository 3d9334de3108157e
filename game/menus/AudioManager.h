// AudioManager: applies the saved volumes to the mixer when its scene starts, and holds the
// level-end sounds the level controller plays.
#pragma once
#include "engine/core/Component.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"

namespace sky {
class Registry;
}

// 20 * log10(linear), with silence (0 or less) at the mixer's floor of -80 dB instead of -inf.
float LinearToDecibels(float linear);

class AudioManager : public sky::Component {
 public:
  static sky::Ref<AudioManager> Agent;

  sky::Ref<sky::AudioMixer> audioMixer;
  float masterBGMVolume = 0;  // dB
  float masterSFXVolume = 0;  // dB
  sky::Ref<sky::AudioSource> WinSound;
  sky::Ref<sky::AudioSource> LoseSound;

  void Awake() override;
  void Start() override;
  void ModifyVolumes();

  static void reflect(sky::Registry& r);
};
