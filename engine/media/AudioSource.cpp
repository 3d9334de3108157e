/*
 * Keeps the play state of a sound source and moves its play head each frame. Play, Pause and Stop
 * only set flags and the head; Update does the advancing and stops the source when the clip ends.
 * Enabling and disabling the component drive the same calls.
 */
#include "AudioSource.h"

#include <algorithm>
#include <cmath>

#include "AudioListener.h"
#include "Playback.h"
#include "engine/core/Engine.h"

namespace sky {

float AudioListener::Gain() { return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f); }

void ResetAudioListener() {
  AudioListener::volume = 1;
  AudioListener::pause = false;
}

void AudioSource::SetVolume(float v) {
  // NaN would pass through clamp unchanged, so it is ignored and the old value stays.
  if (!std::isnan(v)) volume_ = std::clamp(v, 0.f, 1.f);
}

void AudioSource::SetPitch(float p) {
  if (!std::isnan(p)) pitch_ = std::clamp(p, 0.f, 3.f);
}

// Starts from the beginning even when already playing or paused; without a clip nothing changes.
void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  headNs_ = 0;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
  playing_ = paused_ = false;
  headNs_ = 0;
}

void AudioSource::Update() {
  if (!isPlaying() || AudioListener::pause) return;
  AudioClip* c = clip.Get();
  // The clip can go away while its source is playing.
  if (!c) {
    Stop();
    return;
  }
  // Unscaled time, so game speed has no effect. At pitch 1.5 a 16 ms frame moves the head 24 ms.
  int64_t step = std::llround(double(Engine::Get().UnscaledDeltaNs()) * double(pitch_));
  if (!detail::AdvanceHead(headNs_, step, detail::SecondsToNs(c->length), loop)) Stop();
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// The head goes back to 0, so enabling again doesn't resume.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::reflect(Registry& r) {
  r.type<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .property("volume", &AudioSource::volume, &AudioSource::SetVolume)
      .property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("output", &AudioSource::output)
      .field("spatial", &AudioSource::spatial)
      .property("isPlaying", &AudioSource::isPlaying, &AudioSource::SetPlaying)
      .op("Play", &AudioSource::Play)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause)
      .op("Stop", &AudioSource::Stop);
}

void AudioListener::reflect(Registry& r) { r.type<AudioListener>("AudioListener"); }

}  // namespace sky
