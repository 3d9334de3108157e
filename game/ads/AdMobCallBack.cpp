#include "AdMobCallBack.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/state/GameData.h"

// Interstitial slot 1 is the app-open hook of the main menu: nothing follows it.
void AdMobCallBack::InterstialAdClosed1() {}

void AdMobCallBack::InterstialAdClosed2() {
  GoogleAdMobController* ads = GoogleAdMobController::instance.Get();
  if (!ads) return;
  if (!ads->commonIDs) {
    sky::Debug::Log("Common ids not true.");
    return;
  }
  // TODO(gameplay): slots 2, 3 and 4 call GameManger.Agent's OnHome_C, OnRestart_C and
  // OnLevels_C here, by ads->interstitialAdVal, once the gameplay controller exists.
}

void AdMobCallBack::RewardedAdClosed1() {
  GoogleAdMobController* ads = GoogleAdMobController::instance.Get();
  if (!ads) return;
  if (!ads->rewardEarned) {
    sky::Debug::Log("Not Rewarded");
    ads->rewardEarned = false;
    if (ads->rewardAdIndex == 6) {
      sky::Debug::Log("Not rew");
      // TODO(gameplay): GameManger.Agent.OnFailed() goes here: skipping the video for extra
      // resets ends the level.
    }
    return;
  }
  ads->rewardEarned = false;
  if (!ads->commonIDs) return;
  switch (ads->rewardAdIndex) {
    case 1:
      GameData::SetTotalCoins(GameData::AddCoins(GameData::GetTotalCoins(), 500));
      break;
    // TODO(menus, gameplay): kinds 2 to 6 (daily reward, vehicle trial, level unlock, reward
    // doubling, extra resets) call their screens' _C operations here once those exist.
    default:
      break;
  }
}

void AdMobCallBack::reflect(sky::Registry& r) {
  r.type<AdMobCallBack>("AdMobCallBack")
      .op("InterstialAdClosed1", &AdMobCallBack::InterstialAdClosed1)
      .op("InterstialAdClosed2", &AdMobCallBack::InterstialAdClosed2)
      .op("RewardedAdClosed1", &AdMobCallBack::RewardedAdClosed1);
}
