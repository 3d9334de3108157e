/*
 * Runs the level map from the unlock statuses in GameData. Shortly after the panel is enabled, a
 * coroutine finds the highest unlocked level, scrolls to it and passes it to OnNext, the same
 * method that handles a chosen level. OnNext records the level in GameData::CurrentLevel, which
 * UnlockMission_C later relies on. The rewarded actions come in pairs: one method asks for the
 * video, and its _C partner applies the reward.
 */
#include "LevelsHUDController.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "game/GameUi.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/state/GameData.h"
#include "game/state/LoadAsyncScene.h"

using game_ui::Show;

sky::Ref<LevelsHUDController> LevelsHUDController::Agent;

namespace {

// Map scroll by highest unlocked level: 0-3, 4-7, 8-11, 12-15, 16 and up.
float MapScroll(int level) {
  // Level 9, for example, lies in the third band and scrolls the map to 0.5.
  if (level <= 3) return 0;
  if (level <= 7) return 0.25f;
  if (level <= 11) return 0.5f;
  if (level <= 15) return 0.74f;
  return 1;
}

}  // namespace

void LevelsHUDController::Awake() { Agent = this; }

void LevelsHUDController::OnEnable() { StartCoroutine(SelectHighestUnlockedLevel()); }

void LevelsHUDController::Start() {
  // The first level is unlocked before the overlays are drawn, so it does not show a lock on a new
  // save.
  GameData::SetLevelUnlockStatus(0);
  CheckLevelUnlockStatus();
}

void LevelsHUDController::CheckLevelUnlockStatus() {
  for (int i = 0; i < int(mLevels.size()); ++i) {
    sky::GameObject* button = mLevels[size_t(i)].Get();
    // An entry without a second child has no lock overlay to switch and is passed over.
    if (!button || button->children().size() < 2) continue;
    button->children()[1]->SetActive(GameData::GetLevelUnlockStatus(i) == 0);
  }
}

// With no level unlocked the candidate stays 0. Going through OnNext also resets the doubled
// reward, so showing the panel again disarms it.
sky::Routine LevelsHUDController::SelectHighestUnlockedLevel() {
  int candidate = 0;
  co_await sky::WaitForSecondsRealtime(0.1);
  for (int i = 0; i < int(mLevels.size()); ++i)
    if (GameData::GetLevelUnlockStatus(i) == 1) candidate = i;
  if (sky::Scrollbar* s = mapScrollBar.Get()) s->SetValue(MapScroll(candidate));
  OnNext(candidate);
}

void LevelsHUDController::OnNext(int index) {
  GameData::CurrentLevel = index;
  // Choosing a level drops a doubled reward armed earlier and makes its button usable again, so
  // OnX2 belongs after the choice.
  GameData::Set2XRewards(0);
  game_ui::SetInteractable(x2Button, true);
  sky::Debug::Log("X2 False");
  Show(nextButton, GameData::GetLevelUnlockStatus(index) == 1);
  sky::GameObject* border = game_ui::At(selectionBorders, index);
  if (border) border->SetActive(true);
  for (auto& b : selectionBorders)
    if (sky::GameObject* go = b.Get(); go && go != border) go->SetActive(false);
  // With levels 0 to 4 unlocked, level 5 offers the video but no next button, and level 6 offers
  // neither.
  Show(unlockLevelThroughAdButton,
       GameData::GetLevelUnlockStatus(index - 1) == 1 || GameData::GetLevelUnlockStatus(index) == 1);
}

void LevelsHUDController::UnlockMission() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get())
    ads->ShowRewardedAd(RewardKind::UnlockMission);
}

void LevelsHUDController::UnlockMission_C() {
  // Unlocks the level that is current when the reward arrives, and then redraws the locks from the
  // stored status.
  GameData::SetLevelUnlockStatus(GameData::CurrentLevel);
  CheckLevelUnlockStatus();
  Show(nextButton, true);
  Show(unlockLevelThroughAdButton, false);
}

void LevelsHUDController::OnX2() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get()) ads->ShowRewardedAd(RewardKind::DoubleReward);
}

void LevelsHUDController::OnX2_C() {
  sky::Debug::Log("x2 true");
  GameData::Set2XRewards(1);
  game_ui::SetInteractable(x2Button, false);
}

void LevelsHUDController::UpdateUI() { CheckLevelUnlockStatus(); }

// Passes no level along: the choice is already in GameData::CurrentLevel.
void LevelsHUDController::LoadGameScene() { StartCoroutine(LoadAsyncScene(2)); }

sky::Routine LevelsHUDController::LoadAsyncScene(int sceneIndex) {
  return LoadAsyncSceneRoutine(LoadingBG, sceneIndex);
}

void LevelsHUDController::reflect(sky::Registry& r) {
  r.type<LevelsHUDController>("LevelsHUDController")
      .field("mLevels", &LevelsHUDController::mLevels)
      .field("selectionBorders", &LevelsHUDController::selectionBorders)
      .field("nextButton", &LevelsHUDController::nextButton)
      .field("unlockLevelThroughAdButton", &LevelsHUDController::unlockLevelThroughAdButton)
      .field("x2Button", &LevelsHUDController::x2Button)
      .field("mapScrollBar", &LevelsHUDController::mapScrollBar)
      .field("LoadingBG", &LevelsHUDController::LoadingBG)
      .field("currentIndex", &LevelsHUDController::currentIndex)
      .op("OnNext", &LevelsHUDController::OnNext)
      .op("UnlockMission", &LevelsHUDController::UnlockMission)
      .op("UnlockMission_C", &LevelsHUDController::UnlockMission_C)
      .op("OnX2", &LevelsHUDController::OnX2)
      .op("OnX2_C", &LevelsHUDController::OnX2_C)
      .op("UpdateUI", &LevelsHUDController::UpdateUI)
      .op("LoadGameScene", &LevelsHUDController::LoadGameScene)
      .op("CheckLevelUnlockStatus", &LevelsHUDController::CheckLevelUnlockStatus);
  sky::RegisterStatic(r, "LevelsHUDController.Agent", &Agent);
}
