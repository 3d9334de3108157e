// Newcomer: a first-time player on a keyboard. It plays the real gameplay scene and knows only
// what the screen shows: rays cast from the chase camera across its view (stopped by the first
// surface they meet, so nothing behind a hill is seen), the boards beside the road those rays
// meet first, the HUD's speed readout, the countdown, the crash pop-up, and its own memory of
// where it crashed earlier in this run. It holds on/off keys a reaction time after it decided,
// and after a crash it presses the pop-up's reset button as a player would.
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sky {

struct NewcomerOptions {
  std::filesystem::path contentRoot;
  int level = 0;
  int vehicle = 0;
  float reaction = 0.25f;      // seconds from a decision to the key
  double giveUpAfter = 900.0;  // seconds of play before it gives up on the level
  bool quiet = false;          // no progress lines
  bool trace = false;          // a line every half second: where, how fast, what it wants
};

struct NewcomerCrash {
  std::string what = "crash";  // "crash" (the pop-up), or "stuck" or "wrong way" (reset by hand)
  double at = 0;               // seconds since launch
  Vec3 where{0};               // where the car was when the pop-up came up
  float fromStart = 0;         // metres from the start, as the crow flies
  std::string checkpoints;     // the HUD's count then, "1/3"
};

struct NewcomerResult {
  bool finished = false;
  int resets = 0;       // reset presses (before any checkpoint a reset restarts the level)
  double total = 0;     // seconds from launch to the finish (or to giving up), countdowns included
  std::string runTime;  // the HUD timer of the finishing attempt, "01:12:34"
  std::vector<NewcomerCrash> crashes;
  std::string failure;
};

NewcomerResult RunNewcomer(const NewcomerOptions& options, std::ostream& out);

// "course01 newcomer: finished, resets 1, time 01:12:34, total 95.40 s; crash 1 at ..."
std::string NewcomerFigures(int level, const NewcomerResult& result);

}  // namespace sky
