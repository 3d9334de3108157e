// skyline-sim: plays scenario scripts headless and reports.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/sim/Runner.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  CLI::App cli{"Skyline Stunts headless runner: plays scenario scripts against the game"};
  std::vector<std::string> files;
  sky::RunnerOptions options;
  std::string content = SKY_CONTENT_DIR;
  cli.add_option("files", files, "scenario scripts to play")->required();
  cli.add_option("--content", content, "content folder");
  cli.add_flag("--verbose", options.verbose, "echo the game's log lines");
  CLI11_PARSE(cli, argc, argv);
  options.contentRoot = content;

  sky::script::Tally tally;
  for (const std::string& f : files) sky::RunScenarioFile(f, options, tally, std::cout);
  std::cout << tally.Summary() << std::endl;
  return tally.ExitCode();
}
