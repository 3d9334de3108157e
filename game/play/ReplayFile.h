// ReplayFile: a level's replays on disk, "<data>/replays/levelNN/" (NN the 0-based level, as the
// ghosts are named): best.replay and the last ten finished runs as runNNNNNN.replay, numbered
// in the order they were driven. Each is written beside and renamed after an fsync; each is read
// defensively and checked against this build before it is played.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/play/ReplayCodec.h"

namespace replay {

inline constexpr int kKeptRuns = 10;

// This build's version, and the hash of the content a run is driven on (course and vehicle as
// built), so a replay of other physics or another course is never played as if it were this.
const char* GameVersion();

std::filesystem::path FolderFor(const std::filesystem::path& dataDir, int level);
std::filesystem::path BestFile(const std::filesystem::path& dataDir, int level);

// Saves `run` as the level's newest run (dropping the oldest beyond ten) and, when `best`, as its
// best too. Empty on success, else what went wrong (what was on disk is untouched).
std::string SaveRun(const std::filesystem::path& dataDir, int level, const ReplayRun& run, bool best);

struct Listed {
  std::filesystem::path file;
  bool best = false;
  int number = 0;  // the run's number, 0 for the best
};
// Best first, then the runs newest first.
std::vector<Listed> List(const std::filesystem::path& dataDir, int level);

struct Loaded {
  std::optional<ReplayRun> run;
  std::string problem;  // why it cannot be played
};
// Reads and decodes; a missing, oversized, damaged or hostile file gives a problem, never a throw.
Loaded Load(const std::filesystem::path& file);
// Empty when `run` can be played on this build and content, else why not.
std::string Mismatch(const ReplayRun& run, const std::string& version, uint64_t contentHash);

}  // namespace replay
