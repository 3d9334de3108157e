// AdMobCallBack: turns the ad controller's close events into what the asking screen wanted.
// Sits on the controller's object, so it survives scene loads with it; it keeps no state.
#pragma once
#include "engine/core/Component.h"

namespace sky {
class Registry;
}

class AdMobCallBack : public sky::Component {
 public:
  void InterstialAdClosed1();
  void InterstialAdClosed2();
  void RewardedAdClosed1();

  static void reflect(sky::Registry& r);
};
