#include "GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/ads/AdMobCallBack.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/menus/DisplayCurrency.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/state/GameData.h"
#include "game/state/SplashScene.h"

void RegisterGameTypes(sky::Registry& r) {
  GameData::reflect(r);
  SplashScene::reflect(r);
  DisplayCurrency::reflect(r);
  GoogleAdMobController::reflect(r);
  AdMobCallBack::reflect(r);
  FirebaseAnalyticsManager::reflect(r);
}
