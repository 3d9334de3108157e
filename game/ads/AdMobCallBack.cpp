/*
 * Finishes the action a screen had to put off for an ad. The controller stores the requested kind
 * or slot before it raises a close event; the handlers here read it back and call the matching
 * screen through its static handle. A rewarded close also depends on the earned flag, which has to
 * be set before the close arrives.
 */
#include "AdMobCallBack.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/menus/GarageController.h"
#include "game/menus/LevelsHUDController.h"
#include "game/menus/MainMenu.h"
#include "game/play/GameManger.h"
#include "game/state/GameData.h"

// Interstitial slot 1 is the app-open hook of the main menu: nothing follows it.
void AdMobCallBack::InterstialAdClosed1() {}

// Home, Restart and Levels share interstitial slot 2 when commonIDs is set, so the slot alone does
// not tell who asked; interstitialAdVal does.
void AdMobCallBack::InterstialAdClosed2() {
  GoogleAdMobController* ads = GoogleAdMobController::instance.Get();
  if (!ads) return;
  if (!ads->commonIDs) {
    sky::Debug::Log("Common ids not true.");
    return;
  }
  GameManger* gm = GameManger::Agent.Get();
  if (!gm) return;
  switch (ads->interstitialAdVal) {
    case InterstitialSlot::Home: gm->OnHome_C(); break;
    case InterstitialSlot::Restart: gm->OnRestart_C(); break;
    case InterstitialSlot::Levels: gm->OnLevels_C(); break;
    default: break;
  }
}

void AdMobCallBack::RewardedAdClosed1() {
  GoogleAdMobController* ads = GoogleAdMobController::instance.Get();
  if (!ads) return;
  if (!ads->rewardEarned) {
    sky::Debug::Log("Not Rewarded");
    ads->rewardEarned = false;
    if (ads->rewardAdIndex == RewardKind::ExtraResets) {
      sky::Debug::Log("Not rew");
      // Skipping the video for extra resets ends the level.
      if (GameManger* gm = GameManger::Agent.Get()) gm->OnFailed();
    }
    return;
  }
  // Clearing the flag before paying out uses up the reward: a later video closed early finds it
  // false and pays nothing.
  ads->rewardEarned = false;
  if (!ads->commonIDs) return;
  switch (ads->rewardAdIndex) {
    case RewardKind::Coins: GameData::SetTotalCoins(GameData::AddCoins(GameData::GetTotalCoins(), 500)); break;
    case RewardKind::DailyReward:
      if (MainMenu* menu = MainMenu::Agent.Get()) menu->OnDailyReward_C();
      break;
    case RewardKind::TryCar:
      if (GarageController* garage = GarageController::Agent.Get()) garage->TryCars_C();
      break;
    case RewardKind::UnlockMission:
      if (LevelsHUDController* levels = LevelsHUDController::Agent.Get()) levels->UnlockMission_C();
      break;
    case RewardKind::DoubleReward: {
      // Stays true until the next ShowInterstitial call clears it.
      ads->justRewarded = true;
      sky::Scene* active = sky::SceneManager::GetActiveScene();
      // Doubling can be asked for in two scenes, so the build index picks the receiver; without an
      // active scene, -1 matches neither.
      int scene = active ? active->buildIndex() : -1;
      if (scene == 1) {
        sky::Debug::Log("1 - x2 Callback");
        if (LevelsHUDController* levels = LevelsHUDController::Agent.Get()) levels->OnX2_C();
      } else if (scene == 2) {
        sky::Debug::Log("2 - x2 Callback");
        if (GameManger* gm = GameManger::Agent.Get()) gm->OnTwoXRewards_C();
      }
      break;
    }
    case RewardKind::ExtraResets:
      if (GameManger* gm = GameManger::Agent.Get()) gm->OnGetExtraResets_C();
      break;
    default: break;
  }
}

void AdMobCallBack::reflect(sky::Registry& r) {
  r.type<AdMobCallBack>("AdMobCallBack")
      .op("InterstialAdClosed1", &AdMobCallBack::InterstialAdClosed1)
      .op("InterstialAdClosed2", &AdMobCallBack::InterstialAdClosed2)
      .op("RewardedAdClosed1", &AdMobCallBack::RewardedAdClosed1);
}
