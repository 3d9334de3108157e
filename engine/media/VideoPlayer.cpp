/*
 * Moves a video's play-head on by unscaled frame time while it plays, and raises loopPointReached
 * on the frame the end is reached. Enabling may start it from 0; disabling stops and rewinds it.
 */
#include "VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "Playback.h"
#include "engine/core/Engine.h"

namespace sky {

void VideoPlayer::Play() {
  playing_ = true;
  headNs_ = 0;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  headNs_ = 0;
}

void VideoPlayer::SetTime(double t) {
  // SecondsToNs turns NaN into 0, which would rewind the clip; the head stays where it is instead.
  if (std::isnan(t)) return;
  headNs_ = std::min(detail::SecondsToNs(t), detail::SecondsToNs(length));
}

void VideoPlayer::Update() {
  if (!playing_) return;
  int64_t lengthNs = detail::SecondsToNs(length);
  // Kept to spot a wrap: in a 10 s loop, 9.99 s plus 0.02 s leaves 0.01 s, below `before`.
  int64_t before = headNs_;
  bool goesOn = detail::AdvanceHead(headNs_, Engine::Get().UnscaledDeltaNs(), lengthNs, isLooping);
  // Cleared before the event, so a listener that calls Play() is not undone.
  if (!goesOn) playing_ = false;
  // Wrapped round or stopped: the end was reached this frame.
  if (!goesOn || headNs_ < before) loopPointReached.Invoke();
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::reflect(Registry& r) {
  r.type<VideoPlayer>("VideoPlayer")
      .field("clip", &VideoPlayer::clip)
      .field("length", &VideoPlayer::length)
      .within(0, 600)  // seconds: the splash waits for the whole video
      .field("playOnAwake", &VideoPlayer::playOnAwake)
      .field("isLooping", &VideoPlayer::isLooping)
      .property("time", &VideoPlayer::time, &VideoPlayer::SetTime)
      .property("isPlaying", &VideoPlayer::isPlaying, &VideoPlayer::SetPlaying)
      .field("loopPointReached", &VideoPlayer::loopPointReached)
      .op("Play", &VideoPlayer::Play)
      .op("Pause", &VideoPlayer::Pause)
      .op("Stop", &VideoPlayer::Stop);
}

}  // namespace sky
