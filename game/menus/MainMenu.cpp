/*
 * Sets up the menu on each start from saved preferences and pays out its bonuses. Start tells the
 * first menu of a run from later returns by GameData::GameRunning, which it sets after the checks
 * that need it. The daily reward goes from OnDailyReward, which asks for a video, to
 * OnDailyReward_C, which pays, stamps the time and disables the button; DailyRewardDue reads that
 * stamp at the next start.
 */
#include "MainMenu.h"

#include <optional>
#include <string>

#include "engine/app/CivilTime.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioListener.h"
#include "engine/prefs/DateCodec.h"
#include "engine/runtime/App.h"
#include "engine/ui/Button.h"
#include "game/GameUi.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/state/GameData.h"
#include "platform/tween/Tween.h"

sky::Ref<MainMenu> MainMenu::Agent;

namespace {

// Before the first collection the reward is due: this default lies in October 2020.
constexpr const char* kNeverCollected = "-8585990027724662118";

}  // namespace

void MainMenu::Awake() { Agent = this; }

void MainMenu::Start() {
  sky::AudioListener::volume = GameData::GetMasterVolume();

  // Counts menu starts, so returning to the menu from a level raises it too.
  SessionCount = GameData::CountOneMore(sky::PlayerPrefs::GetInt("SessionsCount", 0));
  sky::PlayerPrefs::SetInt("SessionsCount", SessionCount);

  // Shows the popup without paying; the coins come from OnWelcomeBonus.
  if (SessionCount == 1 && !GameData::GameRunning) game_ui::Show(WelcomeBonusPopup, true);
  if (SessionCount >= 4 && !GameData::GameRunning) {
    sky::Debug::Log("App Open ad");
    if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get())
      ads->ShowInterstitial(InterstitialSlot::AppOpen);
  }
  // Has to follow both checks above, which would otherwise never pass.
  GameData::GameRunning = true;

  if (sky::PlayerPrefs::GetString("TargetHUD", "Menu") == "Levels") {
    game_ui::Show(MainMenuGUI, false);
    game_ui::Show(LevelsGUI, true);
  }
  // The request for the level list is used up here, so the next start opens the main menu unless
  // it is asked for again.
  sky::PlayerPrefs::SetString("TargetHUD", "Menu");

  if (GameData::PlayedLevel) {
    GameData::PlayedLevel = false;
    sky::Debug::Log(std::to_string(SessionCount));
  }

  SetDailyRewardAvailable(DailyRewardDue());
}

bool MainMenu::DailyRewardDue() {
  const std::string saved = sky::PlayerPrefs::GetString("Timestamp", kNeverCollected);
  // The same offset serves to decode the stamp, so that it can be compared with the device's local
  // time below.
  const int64_t offset = sky::DeviceClock::UtcOffsetTicks();
  std::optional<int64_t> value = sky::date::ParseDecimal(saved);
  std::optional<int64_t> then = value ? sky::date::Decode(*value, offset) : std::nullopt;
  if (!then) {
    // A damaged stamp must not lock the reward away for good; the next collection rewrites it.
    sky::Debug::Log("MainMenu: saved \"Timestamp\" is not a date (" + saved + "); the daily reward is available");
    return true;
  }
  // The ticks are subtracted as integers before the conversion to double, which keeps the
  // difference exact.
  double hours = double(sky::DeviceClock::NowLocalTicks() - *then) / double(sky::TicksPerHour);
  // A clock set back waits out the day; a stamp more than a day ahead (year 9999) is no real
  // collection and would keep the reward away for good: treated like a damaged one.
  if (hours < -24.0) {
    sky::Debug::Log("MainMenu: saved \"Timestamp\" lies more than a day ahead (" + saved +
                    "); the daily reward is available");
    return true;
  }
  // Exactly 24 hours is enough, and 23.5 is not. A stamp 3 hours ahead gives -3 and waits, while
  // one 30 hours ahead has already been accepted above.
  return hours >= 24.0;
}

// The button's tween runs while the reward can be collected and pauses otherwise. Either component
// may be absent.
void MainMenu::SetDailyRewardAvailable(bool on) {
  sky::GameObject* go = DailyRewardsButton.Get();
  if (!go) return;
  if (auto* b = go->GetComponent<sky::Button>()) b->interactable = on;
  if (auto* t = go->GetComponent<sky::Tween>()) on ? t->Play() : t->Pause();
}

void MainMenu::OnWelcomeBonus() { GameData::SetTotalCoins(GameData::AddCoins(GameData::GetTotalCoins(), 500)); }

// Pays nothing itself; without an ad controller the tap has no effect.
void MainMenu::OnDailyReward() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get()) ads->ShowRewardedAd(RewardKind::DailyReward);
}

// The same draw is added to the balance and shown in the toast, so the text matches what was paid.
void MainMenu::OnDailyReward_C() {
  int draw = sky::RandomRange::Range(500, 2000);
  GameData::SetTotalCoins(GameData::AddCoins(GameData::GetTotalCoins(), draw));
  // If the current time cannot be encoded, the old stamp stays; the button is still disabled until
  // the menu starts again.
  if (std::optional<int64_t> now =
          sky::date::Encode(sky::DeviceClock::NowLocalTicks(), sky::DeviceClock::UtcOffsetTicks()))
    sky::PlayerPrefs::SetString("Timestamp", std::to_string(*now));
  SetDailyRewardAvailable(false);
  game_ui::SetText(dailyRewardToastText, "+" + std::to_string(draw) + " COINS");
  game_ui::Show(dailyRewardToast, true);
}

void MainMenu::OnRateGame() { sky::Application::OpenPlatformSetting("store"); }

void MainMenu::OnMoreGames() { sky::Application::OpenPlatformSetting("maker"); }

// The index becomes part of the setting key: 2 opens "moreGames.2".
void MainMenu::OnOtherGame(int index) { sky::Application::OpenPlatformSetting("moreGames." + std::to_string(index)); }

void MainMenu::OnExit() { sky::Application::Quit(); }

void MainMenu::reflect(sky::Registry& r) {
  r.type<MainMenu>("MainMenu")
      .field("ExitPopup", &MainMenu::ExitPopup)
      .field("WelcomeBonusPopup", &MainMenu::WelcomeBonusPopup)
      .field("MainMenuGUI", &MainMenu::MainMenuGUI)
      .field("LevelsGUI", &MainMenu::LevelsGUI)
      .field("DailyRewardsButton", &MainMenu::DailyRewardsButton)
      .field("SessionCount", &MainMenu::SessionCount)
      .field("dailyRewardToast", &MainMenu::dailyRewardToast)
      .field("dailyRewardToastText", &MainMenu::dailyRewardToastText)
      .op("OnWelcomeBonus", &MainMenu::OnWelcomeBonus)
      .op("OnDailyReward", &MainMenu::OnDailyReward)
      .op("OnDailyReward_C", &MainMenu::OnDailyReward_C)
      .op("OnRateGame", &MainMenu::OnRateGame)
      .op("OnMoreGames", &MainMenu::OnMoreGames)
      .op("OnOtherGame", &MainMenu::OnOtherGame)
      .op("OnExit", &MainMenu::OnExit);
  sky::RegisterStatic(r, "MainMenu.Agent", &Agent);
}
