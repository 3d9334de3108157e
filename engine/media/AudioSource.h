// AudioSource: plays a clip into a mixer group. Headless it only keeps the play-head; the desktop
// build mixes what is playing.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioClip.h"

namespace sky {

class AudioSource : public Component {
 public:
  Ref<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  std::string output;  // mixer group, "SFX" or "BGM"; empty goes straight to the listener
  // Sounds from a place in the world (the car's engine, its landings): the desktop pans them by
  // where they are seen from the camera. Others (music, beeps, chimes) play in the middle.
  bool spatial = false;

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);  // playback speed, clamped to 0..3

  // From the start; does nothing without a clip.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool isPlaying() const { return playing_ && !paused_; }
  void SetPlaying(bool on) { on ? Play() : Stop(); }
  double time() const { return double(headNs_) * 1e-9; }  // seconds into the clip

  // A non-looping clip ends after its length of unscaled time (time scale 0 does not hold
  // sounds); AudioListener::pause holds it.
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  static void reflect(Registry& r);

 private:
  float volume_ = 1, pitch_ = 1;
  bool playing_ = false, paused_ = false;
  int64_t headNs_ = 0;
};

}  // namespace sky
