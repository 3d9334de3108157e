// ParticleSystem: an effect that plays for its duration of scaled time (so it halts at time
// scale 0); the desktop build draws the particles.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace sky {

class ParticleSystem : public Component {
 public:
  float duration = 5;  // seconds
  bool loop = true;
  bool playOnAwake = true;
  Color startColor{1, 1, 1, 1};

  void Play();  // from the start
  void Stop();
  bool isPlaying() const { return playing_; }
  void SetPlaying(bool on) { on ? Play() : Stop(); }
  double time() const { return double(headNs_) * 1e-9; }

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  static void reflect(Registry& r);

 private:
  bool playing_ = false;
  int64_t headNs_ = 0;
};

}  // namespace sky
