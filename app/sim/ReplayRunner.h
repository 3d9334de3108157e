// ReplayRunner: `skyline-sim --replay FILE`. Drives a recorded run again from its inputs, in the
// harness that recorded it (the level scene, or the autopilot's bare scene), prints its
// checkpoints and its finish, and says whether time and pose came out the same to the bit.
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>

#include "game/play/ReplayCodec.h"

namespace sky {

struct ReplayOutcome {
  bool refused = false;   // the file cannot be played (damaged, hostile, another build or content)
  bool finished = false;  // the re-driven run reached the finish
  bool same = false;      // at the recorded time and pose, bit for bit
  double finishTime = 0;
  ReplayPose finishPose;
  std::string problem;
};

// Re-drives `run`; progress lines to `out`.
ReplayOutcome ReplayRecorded(const ReplayRun& run, const std::filesystem::path& contentRoot, std::ostream& out);
// Reads FILE and re-drives it; exit status 0 same, 1 not the same or no finish, 2 refused.
int RunReplayFile(const std::filesystem::path& file, const std::filesystem::path& contentRoot, std::ostream& out);

// "12.5,0.25,-3" and "1,0,0,0" (w first), floats in their shortest exact form.
std::string FormatPose(const ReplayPose& p);

}  // namespace sky
