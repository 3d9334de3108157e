// Plays a scenario written on the spot against a profile folder of its own (its store in that
// folder), for the ghost tests that go through the game.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/script/Runner.h"

namespace skytest {

struct Played {
  sky::script::Tally tally;
  std::string out;
};

inline Played PlayScenario(const std::filesystem::path& dir, const std::string& name, const std::string& body) {
  const std::filesystem::path file = dir / (name + ".scenario");
  std::ofstream(file) << "prefs file " << (dir / "prefs.db").string() << "\n" << body;
  sky::RunnerOptions options;
  options.contentRoot = SKY_CONTENT_DIR;
  Played p;
  std::ostringstream out;
  sky::RunScenarioFile(file.string(), options, p.tally, out);
  p.out = out.str();
  return p;
}

}  // namespace skytest
