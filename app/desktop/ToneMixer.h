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
#include "engine/core/Math.h"

namespace sky::desktop {

struct ToneVoice {
  std::uint64_t id = 0;  // stable while the same source keeps playing, so its phase carries on
  float hz = 440;
  float gain = 1;                  // volume x mixer group gain x listener volume
  std::shared_ptr<const Pcm> pcm;  // the clip's samples; null plays the tone
  float speed = 1;                 // the source's pitch: how fast the samples play
  bool loop = false;
  double startAt = 0;  // seconds into the clip where a voice new to the mixer starts
  float pan = 0;       // -1 left .. 1 right
};

// What plays now: active, enabled, unmuted sources that are playing a clip. Nothing while the
// listener is paused. `clips` (may be null) supplies the clips' files. Spatial sources are
// panned by their bearing from the main camera.
std::vector<ToneVoice> SnapshotVoices(const Engine& engine, ClipBank* clips = nullptr);

// The pan of a sound at `source` heard from a camera at `camera` whose right is `right`: the
// sideways share of the bearing, kept off the hard edges so neither ear goes silent.
float PanFrom(const Vec3& camera, const Vec3& right, const Vec3& source);

class ToneMixer {
 public:
  explicit ToneMixer(int sampleRate);

  // Main thread.
  void SetVoices(std::vector<ToneVoice> voices);
  // Audio thread: fills `frames` stereo frames (left, right interleaved). Voices fade in and out
  // over a few milliseconds, so starts and stops do not click. The bus keeps headroom and ends
  // in a limiter: no sample reaches kCeiling, however many voices play at whatever gains.
  void Mix(float* out, int frames);

  static constexpr float kMasterGain = 0.2f;  // tones: a pure sine is loud for its level
  static constexpr float kSampleGain = 0.9f;  // recorded sounds
  static constexpr float kBusGain = 0.5f;     // headroom: the music, the engine and a jingle at once
  static constexpr float kCeiling = 0.89f;    // about -1 dBFS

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
    float left = 1, right = 1;  // the pan's gains
  };
  float Next(Live& l);
  // The limiter: the bus runs kLookAhead - 1 frames late so the gain can sink smoothly before a
  // peak arrives (the least gain the coming frames need, held, released over ~0.1 s, averaged).
  void Limit(const float in[2], float out[2]);
  static constexpr int kLookAhead = 48;  // 1 ms at 48 kHz
  float delay_[2 * kLookAhead] = {};
  float need_[kLookAhead], held_[kLookAhead];
  float heldSum_ = float(kLookAhead), release_ = 1;
  int at_ = 0;
  int sampleRate_;
  std::mutex mutex_;
  std::vector<ToneVoice> pending_;
  std::vector<Live> live_;  // audio thread only
};

}  // namespace sky::desktop
