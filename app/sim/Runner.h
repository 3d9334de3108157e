// The headless scenario runner: plays scenario scripts against the real game, one fresh process
// state per file, and tallies the checks.
#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/sim/script/Report.h"

namespace sky {

struct RunnerOptions {
  std::filesystem::path contentRoot;
  bool verbose = false;  // echo the game's log lines
};

// Runs one scenario file and adds its checks to `tally`; output goes to `out`.
void RunScenarioFile(const std::string& file, const RunnerOptions& options, script::Tally& tally, std::ostream& out);

}  // namespace sky
