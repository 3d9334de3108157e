// The numbers by which screens ask the ad controller for something: a reward kind for a rewarded
// video, a slot number for an interstitial. The numbers are the protocol (scene data and scripts
// use them); code names them, so a wrong number does not compile.
#pragma once
#include <cstdint>

enum class RewardKind : int32_t {
  None = 0,           // no request yet
  Coins = 1,          // the currency display's watch-for-coins: 500 coins
  DailyReward = 2,    // the main menu's daily reward
  TryCar = 3,         // the garage's trial of a locked vehicle
  UnlockMission = 4,  // the level list's unlock of a locked level
  DoubleReward = 5,   // the level list's or the victory screen's doubling
  ExtraResets = 6,    // two more reset tries; declined, the level fails
};

enum class InterstitialSlot : int32_t {
  None = 0,     // no request yet
  AppOpen = 1,  // the main menu's first start of a launch; nothing follows
  Home = 2,     // the gameplay scene's home button
  Restart = 3,  // the gameplay scene's restart button
  Levels = 4,   // the gameplay scene's levels button
};
