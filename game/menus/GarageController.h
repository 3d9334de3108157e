// GarageController: the garage panel. Shows one of the twenty vehicles on the showcase with its
// name, price and five stat bars; buys vehicles with coins, lends a locked one for a drive
// after a rewarded video, and confirms the vehicle to start the chosen level. Entered from the
// main menu it is a showroom: browsing and buying only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class GarageController : public sky::Component {
 public:
  static sky::Ref<GarageController> Agent;

  int32_t SelectionIndex = 0;
  std::vector<sky::Ref<sky::GameObject>> ShowcaseCars;
  sky::Ref<sky::GameObject> carLock;
  sky::Ref<sky::Scrollbar> carScroll;
  bool startFromMainMenu = false;
  sky::Ref<sky::GameObject> MainMenuPanel, LevelsPanel;
  sky::Ref<sky::GameObject> BuyButton;
  sky::Ref<sky::GameObject> NextButton;
  sky::Ref<sky::GameObject> CurrencyDisplay;
  sky::Ref<sky::GameObject> TryCarButton;
  std::vector<sky::Ref<sky::GameObject>> SelectedBorders;
  std::vector<int32_t> CarPrice;
  sky::Ref<sky::Text> CarPriceText;
  std::vector<std::string> CarName;
  sky::Ref<sky::Text> CarNameText;
  sky::Ref<sky::GameObject> LoadingBG;
  std::vector<sky::Ref<sky::Slider>> CarSpecifications;
  sky::Ref<sky::ParticleSystem> smokeParticle;
  sky::Ref<sky::GameObject> garage, garageCars;
  std::vector<sky::Ref<sky::GameObject>> lockImages;
  std::vector<sky::Ref<sky::GameObject>> unlockedColourImages;
  bool tryCarUnlocked = false;
  // Shown when a purchase finds too few coins, so the tap is not met with silence.
  sky::Ref<sky::GameObject> notEnoughCoinsToast;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void NextBike();
  void PreviousBike();
  void SelectBike(int index);
  void PurchaseBike();
  void TryCarFunction();
  void TryCars_C();
  void WatchedVideo();
  void OnNext();
  void StartFromMainMenu();
  void BackButton();
  void UpdateUI();
  void CheckWeaponUnlockStatus(int index);

  static void reflect(sky::Registry& r);

 private:
  sky::Routine SelectHighestunlockedbike();
  sky::Routine LoadAsyncScene(int sceneIndex);
  void RefreshThumbnails();
  void ShowGarageScene();
  int VehicleCount() const { return int(ShowcaseCars.size()); }
};
