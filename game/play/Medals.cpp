/*
 * Ranks a race time against three thresholds, and turns medals and times into the text and colour
 * used to display them.
 */
#include "Medals.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Reflection.h"

Medal CourseMedals::MedalFor(float time, float gold, float silver, float bronze) {
  if (!std::isfinite(time) || time < 0) return Medal::None;
  // Best medal first, since a gold time also meets the slower limits. With gold 60 and silver 70,
  // a time of 60 earns gold and 65 falls through to silver.
  if (gold > 0 && time <= gold) return Medal::Gold;
  if (silver > 0 && time <= silver) return Medal::Silver;
  if (bronze > 0 && time <= bronze) return Medal::Bronze;
  return Medal::None;
}

const char* MedalName(Medal m) {
  switch (m) {
    case Medal::Gold: return "GOLD";
    case Medal::Silver: return "SILVER";
    case Medal::Bronze: return "BRONZE";
    case Medal::None: break;
  }
  return "";
}

sky::Color MedalColor(Medal m) {
  switch (m) {
    case Medal::Gold: return sky::Color::FromBytes(255, 210, 74);
    case Medal::Silver: return sky::Color::FromBytes(201, 209, 219);
    case Medal::Bronze: return sky::Color::FromBytes(205, 127, 50);
    case Medal::None: break;
  }
  // Zero alpha makes the no-medal colour fully transparent.
  return {1, 1, 1, 0};
}

std::string FormatRaceTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "--:--.--";
  // Rounding happens once, before the split, so that it carries: 59.996 becomes 6000 hundredths
  // and prints as 01:00.00, not 00:60.00.
  const long long hundredths = std::llround(double(seconds) * 100.0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return buf;
}

void CourseMedals::reflect(sky::Registry& r) {
  r.type<CourseMedals>("CourseMedals")
      .field("gold", &CourseMedals::gold)
      .field("silver", &CourseMedals::silver)
      .field("bronze", &CourseMedals::bronze);
}
