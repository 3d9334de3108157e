// DisplayCurrency: shows the coin balance in every coin text of the scene.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class DisplayCurrency : public sky::Component {
 public:
  static sky::Ref<DisplayCurrency> Agent;
  std::vector<sky::Ref<sky::Text>> mCoinsText;

  void Awake() override;
  void Start() override;
  void UpdateCurrency();
  // The watch-for-coins button: reward kind 1 pays 500 coins once the video is watched.
  void WatchAdForCoins();
  static void reflect(sky::Registry& r);
};
