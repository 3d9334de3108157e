// VideoPlayer: a clip's play-head over unscaled time; the desktop build shows the frames.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace sky {

class VideoPlayer : public Component {
 public:
  std::string clip;   // content name of the video
  double length = 0;  // seconds
  bool playOnAwake = true;
  bool isLooping = false;
  SceneEvent loopPointReached;  // the end of the clip, looping or not

  void Play();  // from the start
  void Pause();
  void Stop();
  bool isPlaying() const { return playing_; }
  void SetPlaying(bool on) { on ? Play() : Stop(); }
  double time() const { return double(headNs_) * 1e-9; }
  void SetTime(double t);  // seek, clamped to 0..length

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  static void reflect(Registry& r);

 private:
  bool playing_ = false;
  int64_t headNs_ = 0;
};

}  // namespace sky
