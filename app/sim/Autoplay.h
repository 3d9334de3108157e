// Autoplay: loads one course and one vehicle in a bare scene and lets the autopilot drive it,
// reporting checkpoints, the finish time, and whether the run stayed within the course's budget.
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>

namespace sky {

struct AutoplayOptions {
  std::filesystem::path contentRoot;
  int level = 0;    // course file courseNN, NN = level + 1
  int vehicle = 0;  // vehicle file vehicleNN, NN = vehicle + 1
  bool quiet = false;  // no progress lines (benchmarks)
};

struct AutoplayResult {
  bool finished = false;    // reached the finish within the time budget
  double finishTime = 0;    // seconds of game time
  double simulated = 0;     // seconds of game time run
  int checkpoints = 0;      // reached, of `checkpointCount`
  int checkpointCount = 0;
  std::string failure;      // why the run failed (bad files, fell off, out of time)
};

AutoplayResult RunAutoplay(const AutoplayOptions& options, std::ostream& out);

// "courses/course01" for level 0.
std::string CourseName(int level);
std::string VehicleName(int vehicle);

}  // namespace sky
