#include "SplashScene.h"

#include "GameData.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"

void SplashScene::Start() {
  StartCoroutine(LoadScene());
  GameData::AppOpenCounter = GameData::CountOneMore(GameData::AppOpenCounter);
}

sky::Routine SplashScene::LoadScene() {
  double length = vp ? vp->length : 0.0;
  // Real time: the splash lasts the same whatever the time scale.
  co_await sky::WaitForSecondsRealtime(length + 0.7);
  sky::SceneManager::LoadScene("Main Menu");
}

void SplashScene::reflect(sky::Registry& r) { r.type<SplashScene>("SplashScene").field("vp", &SplashScene::vp); }
