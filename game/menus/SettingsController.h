// SettingsController: the settings panel. Two volume sliders (effects and music) saved and sent
// to the mixer in decibels, the reset of all saved progress, and six links to the maker's pages.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Slider.h"

namespace sky {
class Registry;
}

class SettingsController : public sky::Component {
 public:
  sky::Ref<sky::Slider> sFXVolume;
  sky::Ref<sky::Slider> bGMVolume;
  sky::Ref<sky::AudioSource> clickSound;
  sky::Ref<sky::AudioMixer> audioMixer;

  void Start() override;

  void InitializeVolumes();
  void ChangeVolume();
  void OnResetGame();

  void OnFacebook();
  void OnInstagram();
  void OnLinkedin();
  void OnTwitter();
  void OnYoutube();
  void OnWebsite();
  sky::Routine OnFacebookClicked();
  sky::Routine OnInstagramClicked();
  sky::Routine OnLinkedinClicked();
  sky::Routine OnTwitterClicked();
  sky::Routine OnYoutubeClicked();
  sky::Routine OnWebsiteClicked();

  static void reflect(sky::Registry& r);

 private:
  sky::Routine OpenLinkAfterClick(const char* settingKey);
};
