// Audio output without files: each playing AudioSource is a tone at its clip's pitch. The main
// thread takes a snapshot of what plays each frame; the audio thread mixes the latest one.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"

namespace sky::desktop {

struct ToneVoice {
  std::uint64_t id = 0;  // stable while the same source keeps playing, so its phase carries on
  float hz = 440;
  float gain = 1;  // volume x mixer group gain x listener volume
};

// What plays now: active, enabled, unmuted sources that are playing a clip. Nothing while the
// listener is paused.
std::vector<ToneVoice> SnapshotVoices(const Engine& engine);

class ToneMixer {
 public:
  explicit ToneMixer(int sampleRate) : sampleRate_(sampleRate) {}

  // Main thread.
  void SetVoices(std::vector<ToneVoice> voices);
  // Audio thread: fills `frames` mono samples in [-1, 1]. Voices fade in and out over a few
  // milliseconds, so starts and stops do not click.
  void Mix(float* out, int frames);

  static constexpr float kMasterGain = 0.2f;

 private:
  struct Live {
    std::uint64_t id;
    float hz, target, gain;
    double phase;
  };
  int sampleRate_;
  std::mutex mutex_;
  std::vector<ToneVoice> pending_;
  std::vector<Live> live_;  // audio thread only
};

}  // namespace sky::desktop
