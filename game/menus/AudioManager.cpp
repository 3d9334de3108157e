#include "AudioManager.h"

#include <cmath>
#include <string>

#include "engine/app/DebugLog.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "game/state/GameData.h"

sky::Ref<AudioManager> AudioManager::Agent;

namespace {

// A negative or NaN value can only come from a damaged store: name the key and mute that group
// rather than feed the mixer NaN.
float SavedDecibels(const char* key, float linear) {
  // NaN fails this comparison as well, so it takes the logging path; 0 passes and becomes the
  // floor.
  if (linear >= 0) return LinearToDecibels(linear);
  sky::Debug::Log(std::string("AudioManager: saved \"") + key + "\" is not a volume (" + sky::FormatFloat(linear) +
                  "); muting it");
  return sky::AudioMixer::kMinDb;
}

}  // namespace

// Only silence needs a stand-in for minus infinity; the mixer holds its own floor for the rest.
float LinearToDecibels(float linear) {
  if (!(linear > 0)) return sky::AudioMixer::kMinDb;
  return 20.f * std::log10(linear);
}

void AudioManager::Awake() { Agent = this; }

void AudioManager::Start() {
  masterBGMVolume = SavedDecibels("MasterBGM", GameData::GetMasterBGM());
  masterSFXVolume = SavedDecibels("MasterSFX", GameData::GetMasterSFX());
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
