/*
 * Reads the stored "Coins" number on request, keeps it in totalCoins and logs it, with Awake
 * publishing the component through instance.
 */
#include "DataManager.h"

#include <string>

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"

sky::Ref<DataManager> DataManager::instance;

void DataManager::Awake() { instance = this; }

void DataManager::TotalCoinsData() {
  // A key that was never stored reads as 0.
  totalCoins = sky::PlayerPrefs::GetInt("Coins", 0);
  sky::Debug::Log(std::to_string(totalCoins));
}

void DataManager::reflect(sky::Registry& r) {
  r.type<DataManager>("DataManager")
      .field("coins", &DataManager::coins)
      .field("totalCoins", &DataManager::totalCoins)
      .op("TotalCoinsData", &DataManager::TotalCoinsData);
  sky::RegisterStatic(r, "DataManager.instance", &instance);
}
