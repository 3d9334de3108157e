/*
 * Finds the racing line by a search through the engine and reads percentiles off a sorted copy.
 */
#include "app/desktop/BenchDrive.h"

#include <algorithm>

namespace sky::desktop {

RacingLine* ActiveRacingLine(Engine& engine) {
  auto enabledLine = [](const Component& c) { return c.enabled() && dynamic_cast<const RacingLine*>(&c); };
  return static_cast<RacingLine*>(engine.FindFirst(enabledLine, false));
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Ten values at q = 0.95 give position 8.55, cut to index 8, the ninth smallest.
  return v[size_t(std::clamp(q * double(v.size() - 1), 0.0, double(v.size() - 1)))];
}

}  // namespace sky::desktop
