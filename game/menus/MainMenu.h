// MainMenu: the menu scene's controller. At every menu start it applies the master volume,
// counts the start, offers the welcome bonus, opens the level list when a level asked for it,
// and decides whether the daily reward can be collected; its buttons pay the bonus, ask for the
// daily reward's video, open store pages and quit.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class MainMenu : public sky::Component {
 public:
  static sky::Ref<MainMenu> Agent;

  sky::Ref<sky::GameObject> ExitPopup;
  sky::Ref<sky::GameObject> WelcomeBonusPopup;
  sky::Ref<sky::GameObject> MainMenuGUI;
  sky::Ref<sky::GameObject> LevelsGUI;
  sky::Ref<sky::GameObject> DailyRewardsButton;
  int32_t SessionCount = 0;
  // The toast that tells what the daily reward paid ("+1234 COINS").
  sky::Ref<sky::GameObject> dailyRewardToast;
  sky::Ref<sky::Text> dailyRewardToastText;

  void Awake() override;
  void Start() override;

  void OnWelcomeBonus();
  void OnDailyReward();
  void OnDailyReward_C();
  void OnRateGame();
  void OnMoreGames();
  // The four more-games buttons, 0..3 in the order of the settings' "moreGames".
  void OnOtherGame(int index);
  void OnExit();

  static void reflect(sky::Registry& r);

 private:
  void SetDailyRewardAvailable(bool on);
  // Whether 24 hours have passed since the saved "Timestamp" (an unreadable one counts as due).
  bool DailyRewardDue();
};
