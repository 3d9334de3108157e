/*
 * Runs an effect's play-head: enabling may start it, Update moves it on by the engine's delta, and
 * running out or being disabled stops it.
 */
#include "ParticleSystem.h"

#include "Playback.h"
#include "engine/core/Engine.h"

namespace sky {

void ParticleSystem::Play() {
  playing_ = true;
  headNs_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
  headNs_ = 0;
}

void ParticleSystem::Update() {
  if (!playing_) return;
  // AdvanceHead leaves a finished head at the full duration, and Stop then puts it back to 0, so
  // time() reads 0 once the effect is over.
  if (!detail::AdvanceHead(headNs_, Engine::Get().DeltaNs(), detail::SecondsToNs(duration), loop)) Stop();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::reflect(Registry& r) {
  r.type<ParticleSystem>("ParticleSystem")
      .field("duration", &ParticleSystem::duration)
      .field("loop", &ParticleSystem::loop)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startColor", &ParticleSystem::startColor)
      .property("isPlaying", &ParticleSystem::isPlaying, &ParticleSystem::SetPlaying)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop);
}

}  // namespace sky
