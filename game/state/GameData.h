// GameData: the saved game state behind static getters and setters that read and write the
// preference store at once (no cache), and the static run state of one launch.
#pragma once
#include <cstdint>

namespace sky {
class Registry;
}

class GameData {
 public:
  GameData() = delete;

  // Static run state: one launch only, never saved.
  static bool GameRunning;
  static bool PlayedLevel;
  static int32_t CurrentLevel;
  static int32_t CurrentVehicle;
  // The ghost the level races, from the level map's chooser: 0 the best run's, 1 bronze,
  // 2 silver, 3 gold (the autopilot at that medal's pace).
  static int32_t RaceAgainst;

  static int GetTotalCoins();
  // Saves the balance, then refreshes the live coin display, if there is one.
  static void SetTotalCoins(int tempCoins);
  // Coin sums saturate instead of wrapping past the 32-bit range.
  static int AddCoins(int balance, int amount);
  // A counter one higher, held at the 32-bit maximum once it gets there.
  static int CountOneMore(int count);

  static void SetBikeUnlockStatus(int Level);
  static int GetBikeUnlockStatus(int Level);
  static void SetBike_PrizeRemainingVideos(int value);
  static int GetBike_PrizeRemainingVideos();

  static float GetMasterVolume();
  static void SetMasterSFX(float value);
  static float GetMasterSFX();
  static void SetMasterBGM(float value);
  static float GetMasterBGM();

  static void SetLevelUnlockStatus(int Level);
  static int GetLevelUnlockStatus(int Level);
  static int GetNumberOfTimesLevelPlayed(int level);
  static void SetNumberOfTimesLevelPLayed(int level, int value);

  static void SetRateTimes(int value);
  static int GetRateTimes();
  static void SetRatePopUpTimes(int value);
  static int GetRatePopUpTimes();
  static void Set2XRewards(int value);
  static int Get2XRewards();

  // Reads and writes "AppOpenCounter" like a property: GameData::AppOpenCounter = n.
  struct AppOpenCounterProperty {
    operator int() const;
    AppOpenCounterProperty& operator=(int value);
  };
  static AppOpenCounterProperty AppOpenCounter;

  // Registers the static run state for tools and scripts, and its reset for fresh runs.
  static void reflect(sky::Registry& r);
};
