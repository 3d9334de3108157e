/*
 * Draws a random entry from a configured list, waits a tenth of a real second, and publishes the
 * entry's Android picture and link if it may be shown. The panel's draw begins at Start, the
 * entrance ad's when its button handler is called. A rejected draw starts a fresh routine instead
 * of looping, so redraws are spread over time. The two link openers use what the last accepted
 * draw stored, or the scene's value before that.
 */
#include "CrossPromotionManager.h"

#include "engine/core/Facades.h"
#include "engine/runtime/App.h"

void CrossProm::Reflect(sky::RecordFields<CrossProm>& f) {
  f.field("gameName_iOS", &CrossProm::gameName_iOS)
      .field("gameName_Android", &CrossProm::gameName_Android)
      .field("gameImage_iOS", &CrossProm::gameImage_iOS)
      .field("gameImage_Android", &CrossProm::gameImage_Android)
      .field("game_iOS_Link", &CrossProm::game_iOS_Link)
      .field("game_Android_Link", &CrossProm::game_Android_Link)
      .field("ShowThisAd", &CrossProm::ShowThisAd)
      .field("currentGame", &CrossProm::currentGame);
}

void EntraceAd::Reflect(sky::RecordFields<EntraceAd>& f) {
  f.field("gameName", &EntraceAd::gameName)
      .field("gameImage", &EntraceAd::gameImage)
      .field("game_iOS_Link", &EntraceAd::game_iOS_Link)
      .field("game_Android_Link", &EntraceAd::game_Android_Link)
      .field("ShowThisAd", &EntraceAd::ShowThisAd)
      .field("currentGame", &EntraceAd::currentGame);
}

void CrossPromotionManager::Start() { RefreshCrossPromotionAd(); }

void CrossPromotionManager::RefreshCrossPromotionAd() { StartCoroutine(RefreshCrossPromAd()); }

void CrossPromotionManager::whatsNewButton() { StartCoroutine(LoadEntraceAd()); }

void CrossPromotionManager::openLink() { sky::Application::OpenURL(GameLink); }

void CrossPromotionManager::openEntranceAdUrl() { sky::Application::OpenURL(EntranceAdGameUrl); }

// Writes the stored GameName, so after a rejected draw it puts back the name already held, not the
// rejected entry's.
void CrossPromotionManager::ShowName() {
  if (sky::Text* t = GameNameText.Get()) t->text = GameName;
}

sky::Routine CrossPromotionManager::RefreshCrossPromAd() {
  int index = sky::RandomRange::Range(0, int(CP.size()));
  co_await sky::WaitForSecondsRealtime(0.1);
  // The list is the scene's and fixed, but an empty one draws nothing to look at.
  if (index < 0 || size_t(index) >= CP.size()) co_return;
  // Copied after the wait and the bounds check, because the index was drawn before the wait.
  const CrossProm entry = CP[size_t(index)];
  // With three entries and index 1 marked currentGame, this routine ends and a new one draws from
  // all three after its own wait.
  if (entry.currentGame) {
    RefreshCrossPromotionAd();
    co_return;
  }
  if (entry.game_Android_Link.empty() || !entry.ShowThisAd) {
    RefreshCrossPromotionAd();
    ShowName();
    co_return;
  }
  // No wait stands between these steps, so picture, link and name change together; a missing image
  // skips only the picture.
  if (sky::Image* img = GameImage.Get()) img->sprite = entry.gameImage_Android;
  GameLink = entry.game_Android_Link;
  GameName = entry.gameName_Android;
  ShowName();
}

sky::Routine CrossPromotionManager::LoadEntraceAd() {
  int index = sky::RandomRange::Range(0, int(EA.size()));
  co_await sky::WaitForSecondsRealtime(0.1);
  if (index < 0 || size_t(index) >= EA.size()) co_return;
  const EntraceAd entry = EA[size_t(index)];
  // The panel's three conditions in one test: a miss falls through to whatsNewButton, which starts
  // another draw.
  if (!entry.currentGame && !entry.game_Android_Link.empty() && entry.ShowThisAd) {
    if (sky::RawImage* img = EAGameImage.Get()) img->texture = entry.gameImage;
    EntranceAdGameUrl = entry.game_Android_Link;
    co_return;
  }
  whatsNewButton();
}

void CrossPromotionManager::reflect(sky::Registry& r) {
  r.type<CrossPromotionManager>("CrossPromotionManager")
      .field("CP", &CrossPromotionManager::CP)
      .field("GameName", &CrossPromotionManager::GameName)
      .field("GameNameText", &CrossPromotionManager::GameNameText)
      .field("GameImage", &CrossPromotionManager::GameImage)
      .field("GameLink", &CrossPromotionManager::GameLink)
      .field("EA", &CrossPromotionManager::EA)
      .field("EntranceAdGameUrl", &CrossPromotionManager::EntranceAdGameUrl)
      .field("EAGameImage", &CrossPromotionManager::EAGameImage)
      .op("RefreshCrossPromotionAd", &CrossPromotionManager::RefreshCrossPromotionAd)
      .op("openLink", &CrossPromotionManager::openLink)
      .op("whatsNewButton", &CrossPromotionManager::whatsNewButton)
      .op("openEntranceAdUrl", &CrossPromotionManager::openEntranceAdUrl);
}
