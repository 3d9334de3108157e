#include "GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/ads/AdMobCallBack.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/menus/DisplayCurrency.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/play/BillboardEffect.h"
#include "game/play/MotorbikeRotation.h"
#include "game/play/RewindButtonManager.h"
#include "game/play/RewindManager.h"
#include "game/play/Rotate.h"
#include "game/play/SlowMotion.h"
#include "game/state/GameData.h"
#include "game/state/SplashScene.h"

void RegisterGameTypes(sky::Registry& r) {
  GameData::reflect(r);
  SplashScene::reflect(r);
  DisplayCurrency::reflect(r);
  GoogleAdMobController::reflect(r);
  AdMobCallBack::reflect(r);
  FirebaseAnalyticsManager::reflect(r);
  // Checkpoints, resets, rewind and track effects.
  RewindManager::reflect(r);
  RewindButtonManager::reflect(r);
  SlowMotion::reflect(r);
  BillboardEffect::reflect(r);
  MotorbikeRotation::reflect(r);
  Rotate::reflect(r);
}
