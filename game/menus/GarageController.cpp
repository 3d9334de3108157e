/*
 * Drives the vehicle selection panel on top of the unlock and coin state kept in GameData.
 * NextBike, PreviousBike, PurchaseBike and UpdateUI lead to SelectBike, which redraws the showcase
 * and stat bars and then lets CheckWeaponUnlockStatus decide which buttons fit the vehicle.
 * SelectionIndex carries the choice between calls, and OnNext copies it to GameData before the
 * game scene loads. startFromMainMenu has to be set before a redraw, because it decides whether
 * the try and next buttons may appear.
 */
#include "GarageController.h"

#include <cstdio>

#include "engine/app/NumberFormat.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"
#include "game/GameUi.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/state/GameData.h"
#include "game/state/LoadAsyncScene.h"

using game_ui::Show;

sky::Ref<GarageController> GarageController::Agent;

namespace {

// The five stat bars of each vehicle, written in bar order. Vehicle 10 writes bar 1, 5, 3, 4 and
// then 3 again and leaves bar 2 as the previous vehicle had it: its row is its own list below.
struct BarWrite {
  // Zero-based index into CarSpecifications, while the comment above counts the bars from 1.
  int bar;
  float value;
};
// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The index is not checked here: the caller must pass 0 to 19.
const std::vector<BarWrite>& BarWrites(int vehicle) {
  static const std::vector<std::vector<BarWrite>> table = [] {
    const float bars[20][5] = {{0.75f, 0.8f, 0.8f, 0.55f, 0.75f},
                               {0.82f, 0.7f, 0.95f, 0.6f, 0.75f},
                               {0.82f, 0.7f, 0.95f, 0.62f, 0.75f},
                               {0.7f, 0.6f, 0.8f, 0.7f, 0.75f},
                               {0.71f, 0.65f, 0.75f, 0.75f, 0.75f},
                               {0.68f, 0.72f, 0.7f, 0.75f, 0.75f},
                               {0.85f, 0.8f, 0.85f, 0.82f, 0.75f},
                               {0.9f, 0.85f, 0.95f, 0.85f, 0.75f},
                               {0.95f, 0.9f, 0.9f, 0.9f, 0.75f},
                               {0.65f, 0.7f, 0.6f, 0.9f, 0.75f},
                               {0, 0, 0, 0, 0},
                               {0.9f, 0.95f, 0.9f, 0.9f, 0.75f},
                               {0.9f, 0.95f, 0.9f, 0.9f, 0.75f},
                               {0.95f, 0.9f, 0.9f, 0.9f, 0.75f},
                               {0.95f, 0.9f, 0.9f, 0.9f, 0.75f},
                               {0.8f, 0.5f, 0.8f, 0.45f, 0.72f},
                               {0.75f, 0.84f, 0.55f, 0.7f, 0.73f},
                               {0.69f, 0.76f, 0.93f, 0.9f, 0.75f},
                               {1.f, 0.9f, 0.9f, 0.9f, 0.75f},
                               {1.f, 0.5f, 0.9f, 0.9f, 0.75f}};
    std::vector<std::vector<BarWrite>> t(20);
    // Vehicle 10 gets five zero writes here as well; the assignment below replaces that whole row.
    // Having no write for index 1, it keeps that bar at 0.7 when reached from vehicle 9 and at
    // 0.95 when reached from vehicle 11.
    for (int v = 0; v < 20; ++v)
      for (int b = 0; b < 5; ++b) t[size_t(v)].push_back({b, bars[v][b]});
    // Vehicle 10's own order of writes, which ends with 0.75 on bar 3.
    t[10] = {{0, 0.95f}, {4, 0.9f}, {2, 0.9f}, {3, 0.9f}, {2, 0.75f}};
    return t;
  }();
  return table[size_t(vehicle)];
}

// Strip scroll by selected vehicle: 0-5, 6-10, 11-15, 16 and up.
float StripScroll(int index) {
  if (index <= 5) return 0;
  if (index <= 10) return 0.37f;
  if (index <= 15) return 0.76f;
  return 1;
}

}  // namespace

void GarageController::Awake() { Agent = this; }

void GarageController::Start() { GameData::SetBikeUnlockStatus(0); }

// The coroutine waits before it selects, so UpdateUI first shows the previous SelectionIndex and
// the highest unlocked vehicle replaces it a moment later.
void GarageController::OnEnable() {
  StartCoroutine(SelectHighestunlockedbike());
  ShowGarageScene();
  GameData::SetBikeUnlockStatus(0);
  UpdateUI();
}

// Counterpart of ShowGarageScene: both showcase objects go away with the panel and come back when
// it is enabled again.
void GarageController::OnDisable() {
  for (auto* o : {&garage, &garageCars})
    if (sky::GameObject* go = o->Get(); go && go->activeInHierarchy()) go->SetActive(false);
}

void GarageController::ShowGarageScene() {
  Show(garage, true);
  Show(garageCars, true);
  game_ui::Play(smokeParticle);
}

// Highest means the largest number, not the price: with 0, 2 and 5 unlocked it selects 5. With
// nothing unlocked it falls back to vehicle 0.
sky::Routine GarageController::SelectHighestunlockedbike() {
  co_await sky::WaitForSecondsRealtime(0.1);
  int highest = 0;
  for (int k = 0; k < VehicleCount(); ++k)
    if (GameData::GetBikeUnlockStatus(k) == 1) highest = k;
  SelectBike(highest);
}

void GarageController::UpdateUI() {
  SelectBike(SelectionIndex);
  ShowGarageScene();
  GameData::SetBikeUnlockStatus(0);
  // SelectBike drew the thumbnails before vehicle 0 was marked unlocked, so they are drawn once
  // more from the current state.
  RefreshThumbnails();
}

void GarageController::RefreshThumbnails() {
  for (int k = 0; k < VehicleCount(); ++k) {
    bool unlocked = GameData::GetBikeUnlockStatus(k) != 0;
    game_ui::ShowAt(unlockedColourImages, k, unlocked);
    game_ui::ShowAt(lockImages, k, !unlocked);
  }
}

// Selecting changes the display and SelectionIndex but saves nothing; GameData::CurrentVehicle is
// written in OnNext.
void GarageController::SelectBike(int index) {
  // A number past the list (a scene binding, a slip) selects nothing and leaves the showcase as it is.
  if (index < 0 || index >= VehicleCount()) return;
  RefreshThumbnails();
  if (sky::Scrollbar* s = carScroll.Get()) s->SetValue(StripScroll(index));
  game_ui::Play(smokeParticle);
  // A vehicle without an entry in CarName keeps the name text of the one before it.
  if (size_t(index) < CarName.size()) game_ui::SetText(CarNameText, CarName[size_t(index)]);
  SelectionIndex = index;
  // Hiding the whole list first means the previous vehicle need not be known.
  for (auto& car : ShowcaseCars) Show(car, false);
  game_ui::ShowAt(ShowcaseCars, SelectionIndex, true);
  // Borders are compared by object, so if no border is found for this vehicle, all of them are
  // switched off.
  sky::GameObject* border = game_ui::At(SelectedBorders, index);
  for (auto& b : SelectedBorders)
    if (sky::GameObject* go = b.Get()) go->SetActive(go == border);
  CheckWeaponUnlockStatus(SelectionIndex);
  // The showcase list is filled from outside and may be longer than the twenty rows of bar values;
  // a vehicle past them keeps the bars as they stand.
  if (index < 0 || index > 19) return;
  for (const BarWrite& w : BarWrites(index))
    if (sky::Slider* bar = game_ui::At(CarSpecifications, w.bar)) bar->SetValue(w.value);
}

// Reads the saved status afresh, so it has to run after a purchase is stored. A locked vehicle
// shows its price and the buy button, an unlocked one the next button, except in the showroom
// entered from the main menu.
void GarageController::CheckWeaponUnlockStatus(int index) {
  if (GameData::GetBikeUnlockStatus(index) != 0) {
    Show(BuyButton, false);
    Show(TryCarButton, false);
    if (!startFromMainMenu) Show(NextButton, true);
    game_ui::SetText(CarPriceText, "Unlocked");
    Show(carLock, false);
    return;
  }
  Show(BuyButton, true);
  Show(CurrencyDisplay, true);
  Show(NextButton, false);
  if (index >= 0 && size_t(index) < CarPrice.size())
    game_ui::SetText(CarPriceText, sky::FormatN0(CarPrice[size_t(index)], sky::App().services->appInfo.locale));
  // A try is offered just one step past an unlocked vehicle: with 0 and 1 unlocked, vehicle 2 can
  // be tried and vehicle 3 cannot.
  Show(TryCarButton, GameData::GetBikeUnlockStatus(index - 1) == 1 && !startFromMainMenu);
  Show(carLock, true);
}

void GarageController::NextBike() {
  game_ui::Play(smokeParticle);
  int next = SelectionIndex + 1;
  // Wraps round at the end: with twenty vehicles, 19 is followed by 0.
  if (next > VehicleCount() - 1) next = 0;
  SelectBike(next);
  game_ui::Play(smokeParticle);
}

void GarageController::PreviousBike() {
  game_ui::Play(smokeParticle);
  int previous = SelectionIndex - 1;
  // Wraps the other way: stepping back from 0 gives 19 in a list of twenty.
  if (previous < 0) previous = VehicleCount() - 1;
  SelectBike(previous);
  game_ui::Play(smokeParticle);
}

// Charges the price whatever the unlock status, so it relies on CheckWeaponUnlockStatus hiding
// BuyButton for unlocked vehicles. A vehicle without a price cannot be bought.
void GarageController::PurchaseBike() {
  if (SelectionIndex < 0 || size_t(SelectionIndex) >= CarPrice.size()) return;
  int price = CarPrice[size_t(SelectionIndex)];
  // A balance equal to the price is enough: 500 coins buy a vehicle for 500 and leave 0.
  if (GameData::GetTotalCoins() < price) {
    Show(notEnoughCoinsToast, true);
    return;
  }
  GameData::SetTotalCoins(GameData::GetTotalCoins() - price);
  GameData::SetBikeUnlockStatus(SelectionIndex);
  // Selecting the same vehicle again makes the buttons, lock and thumbnails follow the status just
  // stored.
  SelectBike(SelectionIndex);
  game_ui::SetText(CarPriceText, "Unlocked");
  UpdateUI();
}

void GarageController::TryCarFunction() {
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.Get()) ads->ShowRewardedAd(RewardKind::TryCar);
}

// Lends the selected vehicle on screen without storing an unlock status. The next SelectBike
// therefore draws it as locked again, while tryCarUnlocked stays set.
void GarageController::TryCars_C() {
  Show(TryCarButton, false);
  Show(NextButton, true);
  sky::Debug::Log(std::to_string(GameData::CurrentVehicle));
  tryCarUnlocked = true;
  Show(carLock, false);
  game_ui::ShowAt(lockImages, SelectionIndex, false);
  game_ui::ShowAt(unlockedColourImages, SelectionIndex, true);
}

// Counts one video off the saved remainder; when that reaches 0, vehicle 1 is unlocked. The
// argument of SetBikeUnlockStatus is a vehicle number, not a status.
void GarageController::WatchedVideo() {
  GameData::SetBike_PrizeRemainingVideos(GameData::GetBike_PrizeRemainingVideos() - 1);
  if (GameData::GetBike_PrizeRemainingVideos() == 0) GameData::SetBikeUnlockStatus(1);
}

void GarageController::OnNext() {
  // Stored before the load begins, so the choice is in place when the game scene starts.
  GameData::CurrentVehicle = SelectionIndex;
  const std::string name = LevelEventName("level_start_", GameData::CurrentLevel);
  if (FirebaseAnalyticsManager* fa = FirebaseAnalyticsManager::Agent.Get()) fa->LogLevelStartEvent(name);
  StartCoroutine(LoadAsyncScene(2));
}

sky::Routine GarageController::LoadAsyncScene(int sceneIndex) { return LoadAsyncSceneRoutine(LoadingBG, sceneIndex); }

void GarageController::StartFromMainMenu() {
  // Set ahead of UpdateUI, whose status check reads it and would otherwise show the next button
  // for an unlocked vehicle.
  startFromMainMenu = true;
  Show(NextButton, false);
  Show(TryCarButton, false);
  UpdateUI();
}

void GarageController::BackButton() {
  // The flag picks the panel to return to, so it is read before it is cleared. Deactivating this
  // object comes last and brings OnDisable with it.
  Show(startFromMainMenu ? MainMenuPanel : LevelsPanel, true);
  startFromMainMenu = false;
  gameObject()->SetActive(false);
}

// The registry knows the members by these strings, so renaming one affects whatever refers to it
// by name.
void GarageController::reflect(sky::Registry& r) {
  r.type<GarageController>("GarageController")
      .field("SelectionIndex", &GarageController::SelectionIndex)
      .field("ShowcaseCars", &GarageController::ShowcaseCars)
      .field("carLock", &GarageController::carLock)
      .field("carScroll", &GarageController::carScroll)
      .field("startFromMainMenu", &GarageController::startFromMainMenu)
      .field("MainMenuPanel", &GarageController::MainMenuPanel)
      .field("LevelsPanel", &GarageController::LevelsPanel)
      .field("BuyButton", &GarageController::BuyButton)
      .field("NextButton", &GarageController::NextButton)
      .field("CurrencyDisplay", &GarageController::CurrencyDisplay)
      .field("TryCarButton", &GarageController::TryCarButton)
      .field("SelectedBorders", &GarageController::SelectedBorders)
      .field("CarPrice", &GarageController::CarPrice)
      .field("CarPriceText", &GarageController::CarPriceText)
      .field("CarName", &GarageController::CarName)
      .field("CarNameText", &GarageController::CarNameText)
      .field("LoadingBG", &GarageController::LoadingBG)
      .field("CarSpecifications", &GarageController::CarSpecifications)
      .field("smokeParticle", &GarageController::smokeParticle)
      .field("garage", &GarageController::garage)
      .field("garageCars", &GarageController::garageCars)
      .field("lockImages", &GarageController::lockImages)
      .field("unlockedColourImages", &GarageController::unlockedColourImages)
      .field("tryCarUnlocked", &GarageController::tryCarUnlocked)
      .field("notEnoughCoinsToast", &GarageController::notEnoughCoinsToast)
      .op("NextBike", &GarageController::NextBike)
      .op("PreviousBike", &GarageController::PreviousBike)
      .op("SelectBike", &GarageController::SelectBike)
      .op("PurchaseBike", &GarageController::PurchaseBike)
      .op("TryCarFunction", &GarageController::TryCarFunction)
      .op("TryCars_C", &GarageController::TryCars_C)
      .op("WatchedVideo", &GarageController::WatchedVideo)
      .op("OnNext", &GarageController::OnNext)
      .op("StartFromMainMenu", &GarageController::StartFromMainMenu)
      .op("BackButton", &GarageController::BackButton)
      .op("UpdateUI", &GarageController::UpdateUI)
      .op("CheckWeaponUnlockStatus", &GarageController::CheckWeaponUnlockStatus);
  sky::RegisterStatic(r, "GarageController.Agent", &Agent);
}
