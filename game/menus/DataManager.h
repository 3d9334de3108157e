// DataManager: logs the separate "Coins" value; nothing in the game writes that key.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace sky {
class Registry;
}

class DataManager : public sky::Component {
 public:
  static sky::Ref<DataManager> instance;
  int32_t coins = 0;
  int32_t totalCoins = 0;  // the last value read

  void Awake() override;
  void TotalCoinsData();

  static void reflect(sky::Registry& r);
};
