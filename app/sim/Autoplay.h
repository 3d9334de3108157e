// Autoplay: loads one course and one vehicle in a bare scene with the game's reset logic and lets
// the autopilot drive it, reporting the checkpoints that became the reset point, the finish time,
// and whether the run stayed within the course's budget. With `keys` it drives as a person on a
// keyboard: on/off keys only, a reaction delay, and a reset to the last checkpoint after a crash.
#pragma once
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "game/play/ReplayCodec.h"

namespace sky {

struct AutoplayOptions {
  std::filesystem::path contentRoot;
  int level = 0;           // course file courseNN, NN = level + 1
  int vehicle = 0;         // vehicle file vehicleNN, NN = vehicle + 1
  bool quiet = false;      // no progress lines (benchmarks)
  bool keys = false;       // on/off keys with a reaction delay instead of the autopilot's analog input
  float reaction = 0.15f;  // seconds, with `keys`
  // Records the run as a replay, kept in the result.
  bool record = false;
  // Drives this recorded run again instead of the autopilot (level, vehicle and keys unused).
  std::optional<ReplayRun> replay;
  // When set, a finished run's poses (one per physics step from the start, then the finish) are
  // saved there as a ghost file: the medal ghosts are made from it.
  std::filesystem::path ghostFile;
};

struct AutoplayResult {
  bool finished = false;  // reached the finish within the time budget
  double finishTime = 0;  // seconds of game time
  double simulated = 0;   // seconds of game time run
  int checkpoints = 0;    // reached, of `checkpointCount`
  int checkpointCount = 0;
  int resets = 0;       // crashes put back on the last checkpoint (or the start), with `keys`
  std::string failure;  // why the run failed (bad files, fell off, out of time)
  ReplayPose finishPose;
  std::optional<ReplayRun> recording;  // with `record`, once finished
  std::string replayProblem;           // with `replay`: why it could not be played, or left its recording
};

AutoplayResult RunAutoplay(const AutoplayOptions& options, std::ostream& out);

// One line of figures for a keys run: "course01 keys: finished 71.42 s, resets 0, checkpoints 3/3".
std::string KeysFigures(int level, const AutoplayResult& result);

// "courses/course01" for level 0.
std::string CourseName(int level);
std::string VehicleName(int vehicle);

}  // namespace sky
