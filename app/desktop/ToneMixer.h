// Audio output: each playing AudioSource plays its clip's WAV file at its pitch, or, for a clip
// with no (readable) file, a tone. The main thread takes a snapshot of what plays each frame;
// the audio thread mixes the latest one.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/desktop/Wav.h"
#include "engine/core/Engine.h"

namespace sky::desktop {

struct ToneVoice {
  std::uint64_t id = 0;  // stable while the same source keeps playing, so its phase carries on
  float hz = 440;
  float gain = 1;  // volume x mixer group gain x listener volume
  std::shared_ptr<const Pcm> pcm;  // the clip's samples; null plays the tone
  float speed = 1;                 // the source's pitch: how fast the samples play
  bool loop = false;
  double startAt = 0;              // seconds into the clip where a voice new to the mixer starts
};

// What plays now: active, enabled, unmuted sources that are playing a clip. Nothing while the
// listener is paused. `clips` (may be null) supplies the clips' files.
std::vector<ToneVoice> SnapshotVoices(const Engine& engine, ClipBank* clips = nullptr);

class ToneMixer {
 public:
  explicit ToneMixer(int sampleRate) : sampleRate_(sampleRate) {}

  // Main thread.
  void SetVoices(std::vector<ToneVoice> voices);
  // Audio thread: fills `frames` mono samples in [-1, 1]. Voices fade in and out over a few
  // milliseconds, so starts and stops do not click.
  void Mix(float* out, int frames);

  static constexpr float kMasterGain = 0.2f;  // tones: a pure sine is loud for its level
  static constexpr float kSampleGain = 0.9f;  // recorded sounds

 private:
  struct Live {
    std::uint64_t id;
    float hz, target, gain;
    double phase;
    std::shared_ptr<const Pcm> pcm;
    double pos = 0;  // in the clip's samples
    float speed = 1;
    bool loop = false;
    bool ended = false;
  };
  float Next(Live& l);
  int sampleRate_;
  std::mutex mutex_;
  std::vector<ToneVoice> pending_;
  std::vector<Live> live_;  // audio thread only
};

}  // namespace sky::desktop
