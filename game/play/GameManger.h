// GameManger: the controller of one level. Runs the start countdown, halts the game for the reset
// pop-ups, decides victory and failure, pays and doubles the reward, pauses, and leaves the level.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class GameManger : public sky::Component {
 public:
  static sky::Ref<GameManger> Agent;

  sky::Ref<sky::GameObject> LoadingBG;
  sky::Ref<sky::GameObject> PauseHUD;
  sky::Ref<sky::GameObject> FailedHUD;
  sky::Ref<sky::GameObject> VictoryHUD;
  sky::Ref<sky::GameObject> GameplayGUI;
  sky::Ref<sky::GameObject> RatePopup;
  sky::Ref<sky::GameObject> WatchAdToResetPopUp;
  sky::Ref<sky::GameObject> ResetCheckpointPopUp;
  sky::Ref<sky::GameObject> twoXPopUp;

  sky::Ref<sky::GameObject> big3, big2, big1, bigGo;
  sky::Ref<sky::GameObject> small3, small2, small1, smallGo;
  sky::Ref<sky::AudioSource> one_Sound, two_Sound, three_Sound, go_Sound;

  sky::Ref<sky::Text> missionCompleteFinalRewardText;
  sky::Ref<sky::Text> missionCompleteRewardText;
  sky::Ref<sky::Text> victory2XRewardsText;
  sky::Ref<sky::Text> twiceTheTotalRewardText;
  sky::Ref<sky::Text> originalTotalRewardText;
  sky::Ref<sky::Text> levelFinishTimerText;
  sky::Ref<sky::Text> levelFailedTimerText;

  int32_t missionCompleteRewardValue = 500;
  int32_t x2RewardValue = 0;
  int32_t missionCompleteFinalRewardValue = 500;
  // Scaled clock at the level's first frame, when its countdown began; -1 before it.
  double levelStartTime = -1;

  void Awake() override;
  void Start() override;

  void OnVictory();
  void EnableCheckPointResetPanel();
  void OnFailed();
  void OnNoThanks();
  int32_t GetVictoryRewards();
  void UpdateUI();

  void OnTwoXRewards();
  void OnTwoXRewards_C();
  void OnGetExtraResets();
  void OnGetExtraResets_C();

  void OnPause();
  void OnResume();

  void OnHome();
  void OnRestart();
  void OnLevels();
  void OnHome_C();
  void OnRestart_C();
  void OnLevels_C();

  void CameraToggle();
  void RevertTimescale();
  void OnRateGame();
  void OnMoreGames();

  // True once this attempt has been won: a later finish entry changes nothing.
  bool victoryReached() const { return victoryReached_; }

  static void reflect(sky::Registry& r);

 private:
  sky::Routine SwitchCamera();
  sky::Routine ShowVictoryPopup();
  sky::Routine LoadAsyncScene(int sceneIndex);
  // The reward values as GetVictoryRewards sets them, without its log lines.
  void ComputeVictoryRewards();

  bool victoryReached_ = false;
};
