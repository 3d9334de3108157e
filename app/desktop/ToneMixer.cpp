#include "app/desktop/ToneMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/media/Assets.h"
#include "engine/media/AudioSource.h"

namespace sky::desktop {

namespace {

float GroupGain(const std::vector<Asset*>& mixers, const std::string& group) {
  if (group.empty()) return 1;
  for (Asset* a : mixers) {
    auto* m = static_cast<AudioMixer*>(a);
    if (m->groups.count(group)) return m->GroupGain(group);
  }
  return 1;
}

}  // namespace

std::vector<ToneVoice> SnapshotVoices(const Engine& engine) {
  std::vector<ToneVoice> out;
  AudioListenerSnapshot listener = AudioListenerState();
  if (listener.pause) return out;
  float listenerGain = listener.volume;
  std::vector<Asset*> mixers = AllAssetsOfKind(engine, AudioMixer::kAssetKind);
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (auto& c : go.components()) {
      auto* s = dynamic_cast<AudioSource*>(c.get());
      if (!s || !s->IsAlive() || !s->enabled() || !s->isPlaying() || s->mute) continue;
      AudioClip* clip = s->clip.Get();
      if (!clip) continue;
      ToneVoice v;
      v.id = (std::uint64_t(s->HandleIndex()) << 32) ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(s));
      v.hz = clip->toneHz * s->pitch();
      v.gain = s->volume() * GroupGain(mixers, s->output) * listenerGain;
      if (v.gain > 0 && v.hz > 0) out.push_back(v);
    }
  });
  return out;
}

void ToneMixer::SetVoices(std::vector<ToneVoice> voices) {
  std::lock_guard lock(mutex_);
  pending_ = std::move(voices);
}

void ToneMixer::Mix(float* out, int frames) {
  std::vector<ToneVoice> now;
  {
    std::lock_guard lock(mutex_);
    now = pending_;
  }
  for (Live& l : live_) l.target = 0;
  for (const ToneVoice& v : now) {
    auto it = std::find_if(live_.begin(), live_.end(), [&](const Live& l) { return l.id == v.id; });
    if (it == live_.end()) live_.push_back({v.id, v.hz, v.gain, 0, 0});
    else it->hz = v.hz, it->target = v.gain;
  }
  const float ramp = 1.f / (0.005f * float(sampleRate_));
  const double twoPi = 6.283185307179586;
  for (int i = 0; i < frames; ++i) {
    float sum = 0;
    for (Live& l : live_) {
      if (l.gain < l.target) l.gain = std::min(l.target, l.gain + ramp);
      else if (l.gain > l.target) l.gain = std::max(l.target, l.gain - ramp);
      sum += float(std::sin(l.phase)) * l.gain;
      l.phase += twoPi * double(l.hz) / double(sampleRate_);
      if (l.phase > twoPi) l.phase -= twoPi;
    }
    out[i] = std::clamp(sum * kMasterGain, -1.f, 1.f);
  }
  live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Live& l) { return l.gain <= 0 && l.target <= 0; }),
              live_.end());
}

}  // namespace sky::desktop
