// The headless scenario runner: plays scenario scripts against the real game, one fresh process
// state per file, and tallies the checks.
#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/script/Report.h"

namespace sky {

class GameApp;

struct RunnerOptions {
  std::filesystem::path contentRoot;
  bool verbose = false;  // echo the game's log lines
  // For a front end that shows the run (the desktop window): called after every frame, and
  // once when the file has run while its app is still up.
  std::function<void(GameApp&)> afterFrame;
  std::function<void(GameApp&)> atEnd;
};

// Runs one scenario file and adds its checks to `tally`; output goes to `out`.
void RunScenarioFile(const std::string& file, const RunnerOptions& options, script::Tally& tally, std::ostream& out);

}  // namespace sky
