/*
 * Passes one registry through the static reflect function of each game controller, so that scene
 * data can refer to those components by type name. It keeps no state of its own; what gets
 * registered under which name is decided inside each class. Widget types are not covered here and
 * go through RegisterUiTypes instead.
 */
#include "GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/ads/AdMobCallBack.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/menus/AudioManager.h"
#include "game/menus/BestTimesBoard.h"
#include "game/menus/DataManager.h"
#include "game/menus/DisplayCurrency.h"
#include "game/menus/GarageController.h"
#include "game/menus/GhostChooser.h"
#include "game/menus/LevelsHUDController.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SettingsController.h"
#include "game/menus/ToastOff.h"
#include "game/play/BestTimes.h"
#include "game/play/BillboardEffect.h"
#include "game/play/CarCollisions.h"
#include "game/play/CheckPoints.h"
#include "game/play/GameManger.h"
#include "game/play/GhostCar.h"
#include "game/play/HUDManager.h"
#include "game/play/HudReadouts.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelMusic.h"
#include "game/play/LightmapChanger.h"
#include "game/play/Medals.h"
#include "game/play/MotorbikeRotation.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/ReplayViewer.h"
#include "game/play/ResetMechanic.h"
#include "game/play/RewindButtonManager.h"
#include "game/play/RewindManager.h"
#include "game/play/Rotate.h"
#include "game/play/SlowMotion.h"
#include "game/play/TimerController.h"
#include "game/services/CrossPromotionManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/LocalNotificationsManager.h"
#include "game/services/NativeTextShare.h"
#include "game/services/NotificationManager.h"
#include "game/services/RateManager.h"
#include "game/services/ShareButton.h"
#include "game/state/GameData.h"
#include "game/state/SplashScene.h"

// A new controller needs both its include above and a reflect call here; including the header
// alone registers nothing. The function sits in the global namespace, like the game classes it
// names, which is why Registry is qualified.
void RegisterGameTypes(sky::Registry& r) {
  GameData::reflect(r);
  SplashScene::reflect(r);
  // Menus: main panel, coins, toasts, garage, level map, settings.
  MainMenu::reflect(r);
  DisplayCurrency::reflect(r);
  ToastOff::reflect(r);
  DataManager::reflect(r);
  GarageController::reflect(r);
  LevelsHUDController::reflect(r);
  SettingsController::reflect(r);
  // The two ad components are registered along with the menus, though their headers are in
  // game/ads.
  GoogleAdMobController::reflect(r);
  AdMobCallBack::reflect(r);
  // Level flow, set-up, elapsed time and the level-end sounds.
  GameManger::reflect(r);
  LevelManager::reflect(r);
  LightmapChanger::reflect(r);
  TimerController::reflect(r);
  HUDManager::reflect(r);
  HudReadouts::reflect(r);
  // Declared under game/menus, but grouped here with the level flow because of the level-end
  // sounds.
  AudioManager::reflect(r);
  LevelMusic::reflect(r);
  FirebaseAnalyticsManager::reflect(r);
  // Checkpoints, resets, rewind and track effects.
  CheckPoints::reflect(r);
  CarCollisions::reflect(r);
  ResetMechanic::reflect(r);
  RewindManager::reflect(r);
  RewindButtonManager::reflect(r);
  SlowMotion::reflect(r);
  BillboardEffect::reflect(r);
  MotorbikeRotation::reflect(r);
  Rotate::reflect(r);
  // Rating prompt, notifications, sharing and cross-promotion.
  RateManager::reflect(r);
  NotificationManager::reflect(r);
  LocalNotificationsManager::reflect(r);
  NativeTextShare::reflect(r);
  ShareButton::reflect(r);
  CrossPromotionManager::reflect(r);
  // Best times, medals and the ghost of the best run.
  BestTimes::reflect(r);
  ReplayRecorder::reflect(r);
  ReplayViewer::reflect(r);
  GhostCar::reflect(r);
  // CourseMedals is declared in Medals.h, the one header here whose name differs from the class it
  // registers.
  CourseMedals::reflect(r);
  // This board and the chooser after it come from game/menus, while the rest of this group comes
  // from game/play.
  BestTimesBoard::reflect(r);
  GhostChooser::reflect(r);
}
