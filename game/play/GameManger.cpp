/*
 * Carries a level from its countdown to victory or failure and on to the next scene load. Start
 * launches the countdown coroutine, which hands over control, camera, screen and timer together;
 * after that, trigger entries and the registered operations drive the flow. A victory stops the
 * run at once, but coins and unlock follow in a second coroutine three seconds later, from amounts
 * computed again at that moment. Pausing, failing and hitting an obstacle stop the global time
 * scale, which the methods that resume or leave put back.
 */
#include "GameManger.h"

#include <cstdio>
#include <string>

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioListener.h"
#include "engine/media/Camera.h"
#include "engine/runtime/App.h"
#include "engine/ui/Button.h"
#include "game/GameUi.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/menus/AudioManager.h"
#include "game/play/BestTimes.h"
#include "game/play/LevelManager.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/ResetMechanic.h"
#include "game/play/TimerController.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/state/GameData.h"
#include "game/state/LoadAsyncScene.h"
#include "platform/tween/Tween.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

sky::Ref<GameManger> GameManger::Agent;

using game_ui::Play;
using game_ui::Show;

namespace {

// An unset reference, or an object under an inactive parent, counts as not showing.
bool Showing(const sky::Ref<sky::GameObject>& o) {
  sky::GameObject* go = o.Get();
  return go && go->activeInHierarchy();
}

// Shows the large and the small version of one countdown sign and plays their tweens.
void ShowSign(const sky::Ref<sky::GameObject>& big, const sky::Ref<sky::GameObject>& small) {
  for (const auto* o : {&big, &small}) {
    sky::GameObject* go = o->Get();
    if (!go) continue;
    go->SetActive(true);
    if (auto* tween = go->GetComponent<sky::Tween>()) tween->Play();
  }
}

void HideSign(const sky::Ref<sky::GameObject>& big, const sky::Ref<sky::GameObject>& small) {
  Show(big, false);
  Show(small, false);
}

sky::ChaseCamera* ChaseCam() {
  sky::Camera* cam = sky::Camera::main();
  return cam ? cam->gameObject()->GetComponent<sky::ChaseCamera>() : nullptr;
}

void SetCameraMode(int mode) {
  if (sky::ChaseCamera* c = ChaseCam()) c->SetMode(mode);
}

// Reaches only the vehicle that is the active player at this moment; with none, the request is
// dropped, not kept for later.
void SetControl(bool on) {
  if (sky::VehicleController* v = sky::VehicleController::activePlayer.Get()) v->controlEnabled = on;
}

float TimerNow() {
  TimerController* t = TimerController::Agent.Get();
  return t ? t->mTimer : 0.f;
}

void SetTimerRunning(bool on) {
  if (TimerController* t = TimerController::Agent.Get()) t->canRunTimer = on;
}

// The elapsed-time display as it reads now, for the victory and failure screens.
void CopyTimerText(const sky::Ref<sky::Text>& into) {
  TimerController* t = TimerController::Agent.Get();
  sky::Text* dst = into.Get();
  if (!t || !dst) return;
  if (sky::Text* src = t->mTimerText.Get()) dst->text = src->text;
}

void SetText(const sky::Ref<sky::Text>& t, int32_t v) {
  if (sky::Text* text = t.Get()) text->text = std::to_string(v);
}

// LevelManager's level comes first, GameData's is the fallback. Play count and reward use this
// index, while the unlock and the analytics event read GameData::CurrentLevel directly.
int32_t CurrentLevelIndex() {
  LevelManager* lm = LevelManager::instance.Get();
  return lm ? lm->currentLevel : GameData::CurrentLevel;
}

// Reward sums wrap in 32 bits as the game's arithmetic always has; only coin credits saturate.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

void GameManger::Awake() {
  Agent = this;
  Show(GameplayGUI, false);
}

void GameManger::Start() {
  GameData::PlayedLevel = true;
  levelStartTime = sky::Time::timeAsDouble();
  StartCoroutine(SwitchCamera());
  UpdateUI();
}

// The waits add up to 6 seconds before the hand-over: 0.5, then 1.5 + 0.5 for three, the same for
// two, and 1.5 for one. GO appears 0.5 seconds after it, when the player already has control.
sky::Routine GameManger::SwitchCamera() {
  SetControl(false);
  SetCameraMode(sky::ChaseCamera::kCinematic);
  co_await sky::WaitForSeconds(0.5);

  // Cinematic mode is set again at each number, so a CameraToggle during the countdown lasts only
  // until the next step.
  SetCameraMode(sky::ChaseCamera::kCinematic);
  ShowSign(big3, small3);
  Play(three_Sound);
  co_await sky::WaitForSeconds(1.5);
  HideSign(big3, small3);
  co_await sky::WaitForSeconds(0.5);

  SetCameraMode(sky::ChaseCamera::kCinematic);
  ShowSign(big2, small2);
  Play(two_Sound);
  co_await sky::WaitForSeconds(1.5);
  HideSign(big2, small2);
  co_await sky::WaitForSeconds(0.5);

  SetCameraMode(sky::ChaseCamera::kCinematic);
  ShowSign(big1, small1);
  Play(one_Sound);
  co_await sky::WaitForSeconds(1.5);

  // From here to the next co_await nothing waits, so control, follow camera, gameplay screen,
  // timer and records start together. A wait put between them would let the timer and the recorded
  // run drift apart.
  HideSign(big1, small1);
  SetControl(true);
  SetCameraMode(sky::ChaseCamera::kFollow);
  Show(GameplayGUI, true);
  SetTimerRunning(true);
  // Records: this run is recorded and the best run's ghost sets off from here.
  if (BestTimes* records = BestTimes::Agent.Get()) records->OnHandOver();
  co_await sky::WaitForSeconds(0.5);

  ShowSign(bigGo, smallGo);
  Play(go_Sound);
  co_await sky::WaitForSeconds(1.5);
  HideSign(bigGo, smallGo);
}

// Time stays stopped until another method, such as RevertTimescale or OnGetExtraResets_C, sets the
// scale back to 1. With resetTries at 0 the ad offer appears; with 1 or more, or without a
// ResetMechanic, the plain reset does.
void GameManger::EnableCheckPointResetPanel() {
  sky::Time::SetTimeScale(0);
  ResetMechanic* rm = ResetMechanic::instance.Get();
  if (rm && rm->resetTries <= 0)
    Show(WatchAdToResetPopUp, true);
  else
    Show(ResetCheckpointPopUp, true);
}

void GameManger::OnGetExtraResets() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get()) ads->ShowRewardedAd(RewardKind::ExtraResets);
}

void GameManger::OnGetExtraResets_C() {
  ReplayRecorder::Scope noted(ReplayAction::ExtraResets);
  sky::Time::SetTimeScale(1);
  Show(WatchAdToResetPopUp, false);
  ResetMechanic* rm = ResetMechanic::instance.Get();
  if (!rm) return;
  // Added before ResetCheckPoint runs, so the reset already sees the raised count: from 0 tries it
  // finds 2.
  rm->resetTries += 2;
  if (sky::Button* b = rm->resetButton.Get()) b->interactable = true;
  rm->ResetCheckPoint();
}

void GameManger::OnNoThanks() { OnFailed(); }

void GameManger::OnFailed() {
  if (Showing(VictoryHUD)) return;
  Show(WatchAdToResetPopUp, false);
  SetControl(false);
  Show(GameplayGUI, false);
  Show(FailedHUD, true);
  SetTimerRunning(false);
  CopyTimerText(levelFailedTimerText);
  if (AudioManager* am = AudioManager::Agent.Get()) Play(am->LoseSound);
  // Time stays stopped under the failure screen; OnHome_C, OnRestart_C and OnLevels_C set it to 1
  // again before loading a scene.
  sky::Time::SetTimeScale(0);
}

void GameManger::OnVictory() {
  if (Showing(FailedHUD)) return;
  // A second finish entry in the same attempt must not count, pay or unlock again.
  if (victoryReached_) return;
  // Set after the failure check, so a finish refused there does not use up the attempt's single
  // victory.
  victoryReached_ = true;
  // A replay being watched only notes its finish: nothing is paid, counted or saved again.
  if (ReplayRecorder* replay = ReplayRecorder::Agent.Get(); replay && replay->playing()) {
    SetControl(false);
    SetTimerRunning(false);
    replay->OnFinished(double(TimerNow()));
    return;
  }

  Show(WatchAdToResetPopUp, false);
  SetControl(false);
  SetTimerRunning(false);
  CopyTimerText(levelFinishTimerText);
  // Records: best time, splits, medal and ghost of this level.
  if (BestTimes* records = BestTimes::Agent.Get()) records->OnFinished();
  // Replays: this run is kept as its inputs (after the records, which say whether it is the best).
  if (ReplayRecorder* replay = ReplayRecorder::Agent.Get()) replay->OnFinished(double(TimerNow()));

  // Runs before the play count goes up, so OnTwoXRewards_C works from the old count here. The
  // computation further down replaces its amounts: a first win on level 3 has a base of 4000 with
  // count 0, then 3700 with count 1.
  if (GameData::Get2XRewards() != 0)
    OnTwoXRewards_C();
  else
    Show(twoXPopUp, true);

  int32_t level = CurrentLevelIndex();
  // Raised before the final reward computation, so a first win enters the formula as 1, not 0.
  GameData::SetNumberOfTimesLevelPLayed(level, Wrap(int64_t(GameData::GetNumberOfTimesLevelPlayed(level)) + 1));
  // The offer shows the amounts the credit will pay from its first frame; the credit itself,
  // and its log lines, stay with the victory pop-up.
  ComputeVictoryRewards();
  UpdateUI();
  StartCoroutine(ShowVictoryPopup());

  const std::string name = LevelEventName("level_end_", GameData::CurrentLevel);
  if (FirebaseAnalyticsManager* fa = FirebaseAnalyticsManager::Agent.Get()) fa->LogLevelEndEvent(name);
}

sky::Routine GameManger::ShowVictoryPopup() {
  co_await sky::WaitForSeconds(3);

  // Counts victories toward the rating prompt, whose threshold grows by 2 each time it is reached.
  // With a threshold of 3 and 2 victories counted, this one makes 3: the prompt shows, the
  // threshold becomes 5 and the count returns to 0, so five more victories are needed.
  int32_t shown = Wrap(int64_t(GameData::GetRatePopUpTimes()) + 1);
  GameData::SetRatePopUpTimes(shown);
  if (shown == GameData::GetRateTimes()) {
    GameData::SetRateTimes(Wrap(int64_t(GameData::GetRateTimes()) + 2));
    GameData::SetRatePopUpTimes(0);
    Show(RatePopup, true);
  }

  Show(GameplayGUI, false);
  Show(VictoryHUD, true);
  if (AudioManager* am = AudioManager::Agent.Get()) Play(am->WinSound);

  // The total is computed afresh here, so a doubling granted during the three-second wait is paid:
  // a base of 3700 then credits 7400.
  GameData::SetTotalCoins(GameData::AddCoins(GameData::GetTotalCoins(), GetVictoryRewards()));
  UpdateUI();
  GameData::SetLevelUnlockStatus(GameData::CurrentLevel + 1);
  // The level's bookkeeping is done: a save file that took no writes is tried again now.
  sky::PlayerPrefs::Save();
}

// Computing again with the same victory count gives the same values, so the early computation
// at the finish never changes what the credit pays.
void GameManger::ComputeVictoryRewards() {
  int64_t level = CurrentLevelIndex();
  int64_t count = GameData::GetNumberOfTimesLevelPlayed(int(level));
  // Each counted win pays 100 * level less than the one before: level 2 gives 2800, 2600, 2400 and
  // 2200 for counts 1 to 4. From the fifth on the formula is skipped and the field keeps the value
  // it holds.
  if (count <= 4) missionCompleteRewardValue = Wrap(1000 * level - 100 * count * level + 1000);
  // The bonus equals the base only when the stored flag is exactly 1, the value OnTwoXRewards_C
  // writes. A base of 2800 makes a total of 5600 with it, 2800 without.
  x2RewardValue = GameData::Get2XRewards() == 1 ? missionCompleteRewardValue : 0;
  missionCompleteFinalRewardValue = Wrap(int64_t(missionCompleteRewardValue) + x2RewardValue);
}

// Computes, logs and returns the total but credits nothing; ShowVictoryPopup adds the result to
// the coins.
int32_t GameManger::GetVictoryRewards() {
  ComputeVictoryRewards();
  sky::Debug::Log(std::to_string(x2RewardValue) + "x2");
  sky::Debug::Log(std::to_string(missionCompleteFinalRewardValue) + "MC");
  return missionCompleteFinalRewardValue;
}

// Shows the reward fields as they stand, so after a change of count or flag ComputeVictoryRewards
// has to run first.
void GameManger::UpdateUI() {
  SetText(missionCompleteFinalRewardText, missionCompleteFinalRewardValue);
  SetText(missionCompleteRewardText, missionCompleteRewardValue);
  SetText(victory2XRewardsText, x2RewardValue);
  SetText(originalTotalRewardText, missionCompleteRewardValue);
  // Doubled whatever the flag says, so the offer can set 3700 against 7400 before the player has
  // accepted it.
  SetText(twiceTheTotalRewardText, Wrap(2 * int64_t(missionCompleteRewardValue)));
}

void GameManger::OnTwoXRewards() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get()) ads->ShowRewardedAd(RewardKind::DoubleReward);
}

void GameManger::OnTwoXRewards_C() {
  // The stored flag stays set until OnHome, OnRestart or OnLevels clears it; while it is set,
  // OnVictory grants the doubling without showing the offer.
  GameData::Set2XRewards(1);
  GetVictoryRewards();
  UpdateUI();
}

// Each change made here has its reverse in OnResume; a new one needs its counterpart there.
void GameManger::OnPause() {
  ReplayRecorder::Scope noted(ReplayAction::Pause);
  SetTimerRunning(false);
  sky::AudioListener::pause = true;
  sky::Time::SetTimeScale(0);
  Show(GameplayGUI, false);
  Show(PauseHUD, true);
}

void GameManger::OnResume() {
  ReplayRecorder::Scope noted(ReplayAction::Resume);
  SetTimerRunning(true);
  sky::AudioListener::pause = false;
  sky::Time::SetTimeScale(1);
  Show(GameplayGUI, true);
  Show(PauseHUD, false);
}

// The interstitial request closes inside the call and the dispatch starts the load; the write
// after it still lands first because the load is asynchronous.
void GameManger::OnHome() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get()) ads->ShowInterstitial(InterstitialSlot::Home);
  GameData::Set2XRewards(0);
}

void GameManger::OnRestart() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get())
    ads->ShowInterstitial(InterstitialSlot::Restart);
  GameData::Set2XRewards(0);
}

void GameManger::OnLevels() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get())
    ads->ShowInterstitial(InterstitialSlot::Levels);
  GameData::Set2XRewards(0);
}

void GameManger::OnHome_C() {
  // Audio pause and time scale are global, not part of the scene. Leaving from the pause screen
  // without resetting both could carry silence and stopped time into the next scene.
  sky::AudioListener::pause = false;
  sky::Time::SetTimeScale(1);
  StartCoroutine(LoadAsyncScene(1));
}

void GameManger::OnRestart_C() {
  sky::AudioListener::pause = false;
  sky::Time::SetTimeScale(1);
  sky::Scene* active = sky::SceneManager::GetActiveScene();
  // Reloads the active scene by its build index, or index 2 when there is none.
  StartCoroutine(LoadAsyncScene(active ? active->buildIndex() : 2));
}

void GameManger::OnLevels_C() {
  sky::AudioListener::pause = false;
  sky::Time::SetTimeScale(1);
  // Written before the load begins. This key is what sets the method apart from OnHome_C, which
  // loads the same scene index.
  sky::PlayerPrefs::SetString("TargetHUD", "Levels");
  StartCoroutine(LoadAsyncScene(1));
}

sky::Routine GameManger::LoadAsyncScene(int sceneIndex) { return LoadAsyncSceneRoutine(LoadingBG, sceneIndex); }

void GameManger::CameraToggle() {
  sky::ChaseCamera* c = ChaseCam();
  if (!c) return;
  // Any mode other than follow leads to follow, the cinematic one included; top is reached only
  // from follow.
  c->SetMode(c->mode() == sky::ChaseCamera::kFollow ? sky::ChaseCamera::kTop : sky::ChaseCamera::kFollow);
}

void GameManger::RevertTimescale() {
  ReplayRecorder::Scope noted(ReplayAction::Revert);
  sky::Time::SetTimeScale(1);
}

void GameManger::OnRateGame() { sky::Application::OpenPlatformSetting("store"); }

void GameManger::OnMoreGames() { sky::Application::OpenPlatformSetting("maker"); }

void GameManger::reflect(sky::Registry& r) {
  // These strings are the names reflection knows the members by. They do not follow a rename in
  // C++, and victoryReached already differs from its member victoryReached_.
  r.type<GameManger>("GameManger")
      .field("LoadingBG", &GameManger::LoadingBG)
      .field("PauseHUD", &GameManger::PauseHUD)
      .field("FailedHUD", &GameManger::FailedHUD)
      .field("VictoryHUD", &GameManger::VictoryHUD)
      .field("GameplayGUI", &GameManger::GameplayGUI)
      .field("RatePopup", &GameManger::RatePopup)
      .field("WatchAdToResetPopUp", &GameManger::WatchAdToResetPopUp)
      .field("ResetCheckpointPopUp", &GameManger::ResetCheckpointPopUp)
      .field("twoXPopUp", &GameManger::twoXPopUp)
      .field("big3", &GameManger::big3)
      .field("big2", &GameManger::big2)
      .field("big1", &GameManger::big1)
      .field("bigGo", &GameManger::bigGo)
      .field("small3", &GameManger::small3)
      .field("small2", &GameManger::small2)
      .field("small1", &GameManger::small1)
      .field("smallGo", &GameManger::smallGo)
      .field("one_Sound", &GameManger::one_Sound)
      .field("two_Sound", &GameManger::two_Sound)
      .field("three_Sound", &GameManger::three_Sound)
      .field("go_Sound", &GameManger::go_Sound)
      .field("missionCompleteFinalRewardText", &GameManger::missionCompleteFinalRewardText)
      .field("missionCompleteRewardText", &GameManger::missionCompleteRewardText)
      .field("victory2XRewardsText", &GameManger::victory2XRewardsText)
      .field("twiceTheTotalRewardText", &GameManger::twiceTheTotalRewardText)
      .field("originalTotalRewardText", &GameManger::originalTotalRewardText)
      .field("levelFinishTimerText", &GameManger::levelFinishTimerText)
      .field("levelFailedTimerText", &GameManger::levelFailedTimerText)
      .field("missionCompleteRewardValue", &GameManger::missionCompleteRewardValue)
      .field("x2RewardValue", &GameManger::x2RewardValue)
      .field("missionCompleteFinalRewardValue", &GameManger::missionCompleteFinalRewardValue)
      .field("victoryReached", &GameManger::victoryReached_)
      .op("OnVictory", &GameManger::OnVictory)
      .op("EnableCheckPointResetPanel", &GameManger::EnableCheckPointResetPanel)
      .op("OnFailed", &GameManger::OnFailed)
      .op("OnNoThanks", &GameManger::OnNoThanks)
      .op("GetVictoryRewards", &GameManger::GetVictoryRewards)
      .op("UpdateUI", &GameManger::UpdateUI)
      .op("OnTwoXRewards", &GameManger::OnTwoXRewards)
      .op("OnTwoXRewards_C", &GameManger::OnTwoXRewards_C)
      .op("OnGetExtraResets", &GameManger::OnGetExtraResets)
      .op("OnGetExtraResets_C", &GameManger::OnGetExtraResets_C)
      .op("OnPause", &GameManger::OnPause)
      .op("OnResume", &GameManger::OnResume)
      .op("OnHome", &GameManger::OnHome)
      .op("OnRestart", &GameManger::OnRestart)
      .op("OnLevels", &GameManger::OnLevels)
      .op("OnHome_C", &GameManger::OnHome_C)
      .op("OnRestart_C", &GameManger::OnRestart_C)
      .op("OnLevels_C", &GameManger::OnLevels_C)
      .op("CameraToggle", &GameManger::CameraToggle)
      .op("RevertTimescale", &GameManger::RevertTimescale)
      .op("OnRateGame", &GameManger::OnRateGame)
      .op("OnMoreGames", &GameManger::OnMoreGames);
  sky::RegisterStatic(r, "GameManger.Agent", &Agent);
}
