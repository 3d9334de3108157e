// LevelsHUDController: the level map. Marks locked levels, preselects the highest unlocked one
// and scrolls the map to it each time the panel shows, records the chosen level, unlocks a level
// or arms the next level's doubled reward for a rewarded video.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"

namespace sky {
class Registry;
}

class LevelsHUDController : public sky::Component {
 public:
  static sky::Ref<LevelsHUDController> Agent;

  std::vector<sky::Ref<sky::GameObject>> mLevels;  // child 1 of each is its lock overlay
  std::vector<sky::Ref<sky::GameObject>> selectionBorders;
  sky::Ref<sky::GameObject> nextButton;
  sky::Ref<sky::GameObject> unlockLevelThroughAdButton;
  sky::Ref<sky::Button> x2Button;
  sky::Ref<sky::Scrollbar> mapScrollBar;
  sky::Ref<sky::GameObject> LoadingBG;
  int32_t currentIndex = 0;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  void OnNext(int index);
  void UnlockMission();
  void UnlockMission_C();
  void OnX2();
  void OnX2_C();
  void UpdateUI();
  void LoadGameScene();
  void CheckLevelUnlockStatus();

  static void reflect(sky::Registry& r);

 private:
  sky::Routine SelectHighestUnlockedLevel();
  sky::Routine LoadAsyncScene(int sceneIndex);
};
