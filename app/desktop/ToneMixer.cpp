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

std::vector<ToneVoice> SnapshotVoices(const Engine& engine, ClipBank* clips) {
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
      v.pcm = clips ? clips->Get(clip->file) : nullptr;
      v.speed = s->pitch();
      v.loop = s->loop;
      v.startAt = s->time();
      if (v.gain > 0 && (v.pcm ? v.speed > 0 : v.hz > 0)) out.push_back(v);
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
    if (it == live_.end()) {
      Live l{v.id, v.hz, v.gain, 0, 0, v.pcm, 0, v.speed, v.loop, false};
      if (v.pcm) {
        l.pos = v.startAt * v.pcm->rate;
        // A sound that is already playing starts at full level where it is, a new one from 0.
        if (v.startAt > 0.05) l.gain = v.gain;
      }
      live_.push_back(std::move(l));
    } else {
      it->hz = v.hz;
      it->target = v.gain;
      it->speed = v.speed;
      it->loop = v.loop;
    }
  }
  const float ramp = 1.f / (0.005f * float(sampleRate_));
  for (int i = 0; i < frames; ++i) {
    float tones = 0, samples = 0;
    for (Live& l : live_) {
      if (l.gain < l.target) l.gain = std::min(l.target, l.gain + ramp);
      else if (l.gain > l.target) l.gain = std::max(l.target, l.gain - ramp);
      (l.pcm ? samples : tones) += Next(l) * l.gain;
    }
    out[i] = std::clamp(tones * kMasterGain + samples * kSampleGain, -1.f, 1.f);
  }
  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [](const Live& l) { return (l.gain <= 0 && l.target <= 0) || l.ended; }),
              live_.end());
}

// The voice's next sample: the tone's sine, or the clip's samples at the voice's speed
// (linearly between samples), looping or ending at the clip's end.
float ToneMixer::Next(Live& l) {
  if (!l.pcm) {
    const double twoPi = 6.283185307179586;
    float v = float(std::sin(l.phase));
    l.phase += twoPi * double(l.hz) / double(sampleRate_);
    if (l.phase > twoPi) l.phase -= twoPi;
    return v;
  }
  const std::vector<float>& s = l.pcm->samples;
  if (l.ended || s.empty()) {
    l.ended = true;
    return 0.f;
  }
  auto i = size_t(l.pos);
  if (i >= s.size()) {
    if (!l.loop) {
      l.ended = true;
      return 0.f;
    }
    l.pos = std::fmod(l.pos, double(s.size()));
    i = size_t(l.pos);
  }
  float frac = float(l.pos - double(i));
  float a = s[i], b = i + 1 < s.size() ? s[i + 1] : (l.loop ? s[0] : 0.f);
  l.pos += double(l.speed) * double(l.pcm->rate) / double(sampleRate_);
  return a + (b - a) * frac;
}

}  // namespace sky::desktop
