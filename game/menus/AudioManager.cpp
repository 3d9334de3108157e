#include "AudioManager.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "game/state/GameData.h"

sky::Ref<AudioManager> AudioManager::Agent;

void AudioManager::Awake() { Agent = this; }

void AudioManager::Start() {
  // A saved 0 gives -inf dB; the mixer clamps that to its floor.
  masterBGMVolume = 20.f * std::log10(GameData::GetMasterBGM());
  masterSFXVolume = 20.f * std::log10(GameData::GetMasterSFX());
  ModifyVolumes();
}

void AudioManager::ModifyVolumes() {
  sky::AudioMixer* mixer = audioMixer.Get();
  if (!mixer) return;
  mixer->SetFloat("SfxVolume", masterSFXVolume);
  mixer->SetFloat("BgmVolume", masterBGMVolume);
}

void AudioManager::reflect(sky::Registry& r) {
  r.type<AudioManager>("AudioManager")
      .field("audioMixer", &AudioManager::audioMixer)
      .field("masterBGMVolume", &AudioManager::masterBGMVolume)
      .field("masterSFXVolume", &AudioManager::masterSFXVolume)
      .field("WinSound", &AudioManager::WinSound)
      .field("LoseSound", &AudioManager::LoseSound)
      .op("ModifyVolumes", &AudioManager::ModifyVolumes);
  sky::RegisterStatic(r, "AudioManager.Agent", &Agent);
}
