// Medals: each course's gold, silver and bronze times (set by tools/medals from the autopilot's
// time on it), the medal a time earns, and the race-time text the best-time displays use.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {
class Registry;
}

enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// On a course's root object; a time at or under a threshold earns that medal.
class CourseMedals : public sky::Component {
 public:
  float gold = 0, silver = 0, bronze = 0;  // seconds of the level timer; 0: no such medal

  Medal For(float time) const { return MedalFor(time, gold, silver, bronze); }
  static Medal MedalFor(float time, float gold, float silver, float bronze);
  static void reflect(sky::Registry& r);
};

// "GOLD", "SILVER", "BRONZE", or "" for none.
const char* MedalName(Medal m);
sky::Color MedalColor(Medal m);
// "MM:SS.hh" to the nearest hundredth, minutes with at least two digits: 67.42 -> "01:07.42".
std::string FormatRaceTime(float seconds);
