// skyline-sim: plays scenario scripts headless and reports.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/sim/Autoplay.h"
#include "app/sim/Runner.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  CLI::App cli{"Skyline Stunts headless runner: plays scenario scripts against the game"};
  std::vector<std::string> files;
  sky::RunnerOptions options;
  std::string content = SKY_CONTENT_DIR;
  cli.add_option("files", files, "scenario scripts to play");
  int autoplay = -1, vehicle = 0;
  cli.add_option("--autoplay", autoplay, "let the autopilot drive level LEVEL (0 = course01) and report")->check(CLI::Range(0, 98));
  cli.add_option("--vehicle", vehicle, "vehicle for --autoplay (0 = vehicle01)")->check(CLI::Range(0, 98));
  cli.add_option("--content", content, "content folder");
  cli.add_flag("--verbose", options.verbose, "echo the game's log lines");
  // A bad command line is an error like a bad script line: exit 2 (help is not an error).
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  options.contentRoot = content;

  if (autoplay >= 0) {
    sky::AutoplayOptions ao;
    ao.contentRoot = content;
    ao.level = autoplay;
    ao.vehicle = vehicle;
    std::cout << "autoplay " << sky::CourseName(autoplay) << " with " << sky::VehicleName(vehicle) << std::endl;
    return sky::RunAutoplay(ao, std::cout).finished ? 0 : 1;
  }
  if (files.empty()) {
    std::cerr << "nothing to do: give scenario files or --autoplay LEVEL\n";
    return 2;
  }

  sky::script::Tally tally;
  for (const std::string& f : files) sky::RunScenarioFile(f, options, tally, std::cout);
  std::cout << tally.Summary() << std::endl;
  return tally.ExitCode();
}
