/*
 * Keeps the volume sliders, the mixer and the saved settings in step. Start loads the saved
 * volumes into the sliders, and a slider's change event leads to ChangeVolume, which sends both
 * values to the mixer and saves them. The link buttons share one coroutine that clicks, waits and
 * opens the page named by a setting key.
 */
#include "SettingsController.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"
#include "game/GameUi.h"
#include "game/menus/AudioManager.h"
#include "game/state/GameData.h"

void SettingsController::Start() { InitializeVolumes(); }

void SettingsController::InitializeVolumes() {
  // Both saved values are read before either slider moves: a slider's change event saves both
  // sliders, and would otherwise write the music slider's scene value over the saved one.
  float sfx = GameData::GetMasterSFX();
  float bgm = GameData::GetMasterBGM();
  if (sky::Slider* s = sFXVolume.Get()) s->SetValue(sfx);
  if (sky::Slider* s = bGMVolume.Get()) s->SetValue(bgm);
}

// Handles both sliders whichever one moved. The mixer gets decibels while GameData keeps the raw
// slider value, which InitializeVolumes can put back unconverted. Without a mixer the values are
// still saved.
void SettingsController::ChangeVolume() {
  sky::AudioMixer* mixer = audioMixer.Get();
  if (sky::Slider* s = sFXVolume.Get()) {
    if (mixer) mixer->SetFloat("SfxVolume", LinearToDecibels(s->value()));
    GameData::SetMasterSFX(s->value());
  }
  if (sky::Slider* s = bGMVolume.Get()) {
    if (mixer) mixer->SetFloat("BgmVolume", LinearToDecibels(s->value()));
    GameData::SetMasterBGM(s->value());
  }
}

// Wipes the preferences first, so the components of the reloaded scene read defaults. Ghost files
// lie outside the preferences and stay on disk, but BestTimes loads one only when a best time is
// saved.
void SettingsController::OnResetGame() {
  sky::PlayerPrefs::DeleteAll();
  if (sky::Scene* active = sky::SceneManager::GetActiveScene()) sky::SceneManager::LoadScene(active->buildIndex());
}

// The coroutine keeps only the pointer across its wait, so settingKey must outlive it; the callers
// below pass string literals, which do.
sky::Routine SettingsController::OpenLinkAfterClick(const char* settingKey) {
  game_ui::Play(clickSound);
  // Real time, so a link still opens while the game is paused.
  co_await sky::WaitForSecondsRealtime(1);
  sky::Application::OpenSetting(settingKey);
}

void SettingsController::OnFacebook() { StartCoroutine(OnFacebookClicked()); }
void SettingsController::OnInstagram() { StartCoroutine(OnInstagramClicked()); }
void SettingsController::OnLinkedin() { StartCoroutine(OnLinkedinClicked()); }
void SettingsController::OnTwitter() { StartCoroutine(OnTwitterClicked()); }
void SettingsController::OnYoutube() { StartCoroutine(OnYoutubeClicked()); }
void SettingsController::OnWebsite() { StartCoroutine(OnWebsiteClicked()); }
// These six only choose the key and return the shared routine; the handlers above start it.
sky::Routine SettingsController::OnFacebookClicked() { return OpenLinkAfterClick("social.facebook"); }
sky::Routine SettingsController::OnInstagramClicked() { return OpenLinkAfterClick("social.instagram"); }
sky::Routine SettingsController::OnLinkedinClicked() { return OpenLinkAfterClick("social.linkedin"); }
sky::Routine SettingsController::OnTwitterClicked() { return OpenLinkAfterClick("social.x"); }
sky::Routine SettingsController::OnYoutubeClicked() { return OpenLinkAfterClick("social.youtube"); }
sky::Routine SettingsController::OnWebsiteClicked() { return OpenLinkAfterClick("social.website"); }

void SettingsController::reflect(sky::Registry& r) {
  r.type<SettingsController>("SettingsController")
      .field("sFXVolume", &SettingsController::sFXVolume)
      .field("bGMVolume", &SettingsController::bGMVolume)
      .field("clickSound", &SettingsController::clickSound)
      .field("audioMixer", &SettingsController::audioMixer)
      .op("InitializeVolumes", &SettingsController::InitializeVolumes)
      .op("ChangeVolume", &SettingsController::ChangeVolume)
      .op("OnResetGame", &SettingsController::OnResetGame)
      .op("OnFacebook", &SettingsController::OnFacebook)
      .op("OnInstagram", &SettingsController::OnInstagram)
      .op("OnLinkedin", &SettingsController::OnLinkedin)
      .op("OnTwitter", &SettingsController::OnTwitter)
      .op("OnYoutube", &SettingsController::OnYoutube)
      .op("OnWebsite", &SettingsController::OnWebsite);
}
