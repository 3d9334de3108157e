/*
 * Writes the coin total into each bound text, at start and whenever UpdateCurrency is called; it
 * does not poll for changes.
 */
#include "DisplayCurrency.h"

#include <string>

#include "engine/core/Reflection.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/state/GameData.h"

sky::Ref<DisplayCurrency> DisplayCurrency::Agent;

// The latest instance to wake takes over the handle, so a newly loaded scene's display replaces
// the old one.
void DisplayCurrency::Awake() { Agent = this; }

void DisplayCurrency::Start() { UpdateCurrency(); }

void DisplayCurrency::UpdateCurrency() {
  for (auto& t : mCoinsText)
    if (sky::Text* text = t.Get()) text->text = std::to_string(GameData::GetTotalCoins());
}

// Only asks for the video; the coins are added in AdMobCallBack once it closes with the reward
// earned.
void DisplayCurrency::WatchAdForCoins() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get()) ads->ShowRewardedAd(RewardKind::Coins);
}

void DisplayCurrency::reflect(sky::Registry& r) {
  r.type<DisplayCurrency>("DisplayCurrency")
      .field("mCoinsText", &DisplayCurrency::mCoinsText)
      .op("UpdateCurrency", &DisplayCurrency::UpdateCurrency)
      .op("WatchAdForCoins", &DisplayCurrency::WatchAdForCoins);
  sky::RegisterStatic(r, "DisplayCurrency.Agent", &Agent);
}
