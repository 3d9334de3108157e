// What the desktop's and the browser's benchmark drives share: the course's line for the
// autopilot, and the percentiles of the frame times.
#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "platform/vehicle/RacingLine.h"

namespace sky::desktop {

// The enabled racing line of an active course (a level has one); null on a menu.
RacingLine* ActiveRacingLine(Engine& engine);

// The value at fraction `q` (0..1) of the sorted values, rounded down to one of them; 0 for none.
double Percentile(std::vector<double> values, double q);

}  // namespace sky::desktop
