/*
 * Maps each saved value to a preference key, with a default returned while the key is unset.
 * Per-bike and per-level entries add the index to a prefix, and an unlock is stored as 1 against a
 * default of 0. Volumes are capped when read, not when written. The run-state statics are plain
 * variables that start from the values here at each launch.
 */
#include "GameData.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/app/DebugLog.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/App.h"
#include "game/menus/DisplayCurrency.h"

using sky::PlayerPrefs;

bool GameData::GameRunning = false;
bool GameData::PlayedLevel = false;
int32_t GameData::CurrentLevel = 0;
int32_t GameData::CurrentVehicle = 0;
int32_t GameData::RaceAgainst = 0;
GameData::AppOpenCounterProperty GameData::AppOpenCounter;

namespace {
// Indexed("LevelStatus_", 3) gives "LevelStatus_3". These names are the saved-data format: change
// a prefix and earlier progress reads as the default.
std::string Indexed(const char* prefix, int index) { return prefix + std::to_string(index); }
}  // namespace

int GameData::GetTotalCoins() { return PlayerPrefs::GetInt("TotalCoins", 0); }

void GameData::SetTotalCoins(int tempCoins) {
  // Stored before the refresh, so a display that reads the balance back gets the new one.
  PlayerPrefs::SetInt("TotalCoins", tempCoins);
  if (DisplayCurrency* d = DisplayCurrency::Agent.Get()) d->UpdateCurrency();
}

// Tested before adding, because signed overflow is undefined in C++.
int GameData::CountOneMore(int count) { return count == INT32_MAX ? count : count + 1; }

int GameData::AddCoins(int balance, int amount) {
  // Added in 64 bits, where two 32-bit values cannot overflow: 2147483647 plus 1 comes back as
  // 2147483647.
  int64_t sum = int64_t(balance) + int64_t(amount);
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(sum);
}

void GameData::SetBikeUnlockStatus(int Level) { PlayerPrefs::SetInt(Indexed("BikeStatus_", Level), 1); }
int GameData::GetBikeUnlockStatus(int Level) { return PlayerPrefs::GetInt(Indexed("BikeStatus_", Level), 0); }
// Setter and getter must share this exact spelling; under another key the getter would give 5.
void GameData::SetBike_PrizeRemainingVideos(int value) { PlayerPrefs::SetInt("BikeUnlockRemaianingVideos", value); }
int GameData::GetBike_PrizeRemainingVideos() { return PlayerPrefs::GetInt("BikeUnlockRemaianingVideos", 5); }

namespace {

// A volume is a linear gain up to 1: a saved 1e30 or +inf would play at +20 dB, so it reads as 1
// with a log line. (A negative or NaN one is the audio manager's to mute.)
float Volume(const char* key) {
  const float v = PlayerPrefs::GetFloat(key, 1.f);
  // Written as a negation so that NaN, for which the comparison is false, returns here unchanged.
  // The stored value is not corrected, so one above 1 is logged at every read.
  if (!(v > 1.f)) return v;
  sky::Debug::Log(std::string("GameData: saved \"") + key + "\" is " + sky::FormatFloat(v) + ", above 1; using 1");
  return 1.f;
}

}  // namespace

float GameData::GetMasterVolume() { return Volume("MasterVolume"); }
void GameData::SetMasterSFX(float value) { PlayerPrefs::SetFloat("MasterSFX", value); }
float GameData::GetMasterSFX() { return Volume("MasterSFX"); }
void GameData::SetMasterBGM(float value) { PlayerPrefs::SetFloat("MasterBGM", value); }
float GameData::GetMasterBGM() { return Volume("MasterBGM"); }

void GameData::SetLevelUnlockStatus(int Level) { PlayerPrefs::SetInt(Indexed("LevelStatus_", Level), 1); }
int GameData::GetLevelUnlockStatus(int Level) { return PlayerPrefs::GetInt(Indexed("LevelStatus_", Level), 0); }
int GameData::GetNumberOfTimesLevelPlayed(int level) { return PlayerPrefs::GetInt(Indexed("LevelCount_", level), 0); }
void GameData::SetNumberOfTimesLevelPLayed(int level, int value) {
  PlayerPrefs::SetInt(Indexed("LevelCount_", level), value);
}

void GameData::SetRateTimes(int value) { PlayerPrefs::SetInt("RateTimes", value); }
int GameData::GetRateTimes() { return PlayerPrefs::GetInt("RateTimes", 2); }
void GameData::SetRatePopUpTimes(int value) { PlayerPrefs::SetInt("RatePopUpTimes", value); }
int GameData::GetRatePopUpTimes() { return PlayerPrefs::GetInt("RatePopUpTimes", 0); }
void GameData::Set2XRewards(int value) { PlayerPrefs::SetInt("2xRewards", value); }
int GameData::Get2XRewards() { return PlayerPrefs::GetInt("2xRewards", 0); }

// The struct holds no data: converting it to int is the read, assigning an int is the write.
GameData::AppOpenCounterProperty::operator int() const { return PlayerPrefs::GetInt("AppOpenCounter", 0); }

GameData::AppOpenCounterProperty& GameData::AppOpenCounterProperty::operator=(int value) {
  PlayerPrefs::SetInt("AppOpenCounter", value);
  return *this;
}

void GameData::reflect(sky::Registry& r) {
  sky::RegisterStatic(r, "GameData.GameRunning", &GameRunning);
  sky::RegisterStatic(r, "GameData.PlayedLevel", &PlayedLevel);
  sky::RegisterStatic(r, "GameData.CurrentLevel", &CurrentLevel);
  sky::RegisterStatic(r, "GameData.CurrentVehicle", &CurrentVehicle);
  sky::RegisterStatic(r, "GameData.RaceAgainst", &RaceAgainst);
}
