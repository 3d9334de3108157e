// CrossPromotionManager: the maker's other games in the main menu. A panel shows one promoted
// game at a time, drawn at random from the scene's list, and opens its store page; the entrance
// ad shows another list's image with its own link each time the what's-new button is pressed.
// Everything is scene configuration: nothing is downloaded.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// One promoted game of the panel.
struct CrossProm {
  std::string gameName_iOS;
  std::string gameName_Android;
  std::string gameImage_iOS;  // sprite names
  std::string gameImage_Android;
  std::string game_iOS_Link;
  std::string game_Android_Link;  // empty: never shown
  bool ShowThisAd = false;
  bool currentGame = false;  // this game itself: never shown

  static constexpr bool reflectRecord = true;
  static void Reflect(sky::RecordFields<CrossProm>& f);
};

// One image of the entrance ad.
struct EntraceAd {
  std::string gameName;
  std::string gameImage;  // texture name
  std::string game_iOS_Link;
  std::string game_Android_Link;  // empty: never shown
  bool ShowThisAd = false;
  bool currentGame = false;

  static constexpr bool reflectRecord = true;
  static void Reflect(sky::RecordFields<EntraceAd>& f);
};

class CrossPromotionManager : public sky::Component {
 public:
  std::vector<CrossProm> CP;
  std::string GameName;
  sky::Ref<sky::Text> GameNameText;
  sky::Ref<sky::Image> GameImage;
  std::string GameLink;
  std::vector<EntraceAd> EA;
  std::string EntranceAdGameUrl;
  sky::Ref<sky::RawImage> EAGameImage;

  void Start() override;

  void RefreshCrossPromotionAd();
  void openLink();
  void whatsNewButton();
  void openEntranceAdUrl();

  static void reflect(sky::Registry& r);

 private:
  sky::Routine RefreshCrossPromAd();
  sky::Routine LoadEntraceAd();
  void ShowName();
};
