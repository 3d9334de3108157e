// GhostFile: a level's ghost on disk. Written beside and renamed after an fsync, so a crash
// leaves the old ghost or the new one, never half of one; read defensively, so a damaged,
// foreign or mismatched file is named and ignored.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "game/play/GhostCodec.h"

namespace ghost {

// "<data>/ghosts/level00.ghost" for level 0.
std::filesystem::path PathFor(const std::filesystem::path& dataDir, int level);

// Empty on success, else what went wrong (the old file, if any, is untouched).
std::string Save(const std::filesystem::path& file, const GhostRun& run);

struct Loaded {
  std::optional<GhostRun> run;
  std::string problem;  // set when a file was there but cannot be played
  // The file itself is bad (not just another course's or vehicle's good ghost): set it aside.
  bool damaged = false;
};
// The ghost for this course and vehicle (any vehicle when empty); no file is no ghost and no
// problem.
Loaded Load(const std::filesystem::path& file, const std::string& course, const std::string& vehicle);

}  // namespace ghost
