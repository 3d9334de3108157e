#include "app/desktop/ToneMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/media/Assets.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"

namespace sky::desktop {

namespace {

// Equal power across the field, unity in the middle: a centred voice plays at its own level.
void PanGains(float pan, float& left, float& right) {
  const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.25f * 3.14159265f;
  left = std::cos(angle) * 1.41421356f;
  right = std::sin(angle) * 1.41421356f;
}

// The first mixer that has the group decides; an empty or unknown group leaves the gain at 1.
float GroupGain(const std::vector<Asset*>& mixers, const std::string& group) {
  if (group.empty()) return 1;
  for (Asset* a : mixers) {
    auto* m = static_cast<AudioMixer*>(a);
    if (m->groups.count(group)) return m->GroupGain(group);
  }
  return 1;
}

}  // namespace

float PanFrom(const Vec3& camera, const Vec3& right, const Vec3& source) {
  const Vec3 to = source - camera;
  const float distance = glm::length(to);
  if (!(distance > 0.01f)) return 0;
  return 0.8f * std::clamp(glm::dot(to / distance, glm::normalize(right)), -1.f, 1.f);
}

std::vector<ToneVoice> SnapshotVoices(const Engine& engine, ClipBank* clips) {
  std::vector<ToneVoice> out;
  AudioListenerSnapshot listener = AudioListenerState();
  if (listener.pause) return out;
  float listenerGain = listener.volume;
  std::vector<Asset*> mixers = AllAssetsOfKind(engine, AudioMixer::kAssetKind);
  const Camera* camera = Camera::main();
  const Transform* ears = camera ? camera->gameObject()->transform() : nullptr;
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
      if (s->spatial && ears) v.pan = PanFrom(ears->position(), ears->right(), go.transform()->position());
      if (v.gain > 0 && (v.pcm ? v.speed > 0 : v.hz > 0)) out.push_back(v);
    }
  });
  return out;
}

ToneMixer::ToneMixer(int sampleRate) : sampleRate_(sampleRate) {
  std::fill(std::begin(need_), std::end(need_), 1.f);
  std::fill(std::begin(held_), std::end(held_), 1.f);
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
      PanGains(v.pan, l.left, l.right);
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
      PanGains(v.pan, it->left, it->right);
    }
  }
  const float ramp = 1.f / (0.005f * float(sampleRate_));
  for (int i = 0; i < frames; ++i) {
    float bus[2] = {0, 0};
    for (Live& l : live_) {
      if (l.gain < l.target)
        l.gain = std::min(l.target, l.gain + ramp);
      else if (l.gain > l.target)
        l.gain = std::max(l.target, l.gain - ramp);
      const float v = Next(l) * l.gain * (l.pcm ? kSampleGain : kMasterGain) * kBusGain;
      bus[0] += v * l.left;
      bus[1] += v * l.right;
    }
    Limit(bus, out + 2 * i);
  }
  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [](const Live& l) { return (l.gain <= 0 && l.target <= 0) || l.ended; }),
              live_.end());
}

// Each gain in the average is at most what every frame in its window needs, and the frame that
// leaves the delay now lies in the window of every one of them: so no frame passes the ceiling.
void ToneMixer::Limit(const float in[2], float out[2]) {
  const float peak = std::max(std::abs(in[0]), std::abs(in[1]));
  need_[at_] = peak > kCeiling ? kCeiling / peak : 1.f;
  float least = 1;
  for (float n : need_) least = std::min(least, n);
  // Back to full gain over about 0.1 s once a peak has passed: slow enough not to pump.
  release_ = std::min(least, release_ + (1.f - release_) * (1.f - std::exp(-1.f / (0.1f * float(sampleRate_)))));
  heldSum_ += release_ - held_[at_];
  held_[at_] = release_;
  if (at_ == 0) {  // a running sum drifts: count it afresh once a round
    heldSum_ = 0;
    for (float h : held_) heldSum_ += h;
  }
  const float gain = heldSum_ / float(kLookAhead);
  // The oldest frame in the delay (the next slot) leaves now; the new one takes the slot after it.
  const int oldest = (at_ + 1) % kLookAhead;
  for (int c = 0; c < 2; ++c) {
    out[c] = std::clamp(delay_[2 * oldest + c] * gain, -kCeiling, kCeiling);
  }
  for (int c = 0; c < 2; ++c) delay_[2 * at_ + c] = in[c];
  at_ = oldest;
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
