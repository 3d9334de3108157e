// skyline-sim: plays scenario scripts headless and reports.
#include <CLI/CLI.hpp>
#include <iostream>
#include <utility>

#include "app/boot/ContentPath.h"
#include "app/boot/GhostCommands.h"
#include "app/script/Runner.h"
#include "app/sim/Autoplay.h"
#include "app/sim/Newcomer.h"
#include "app/sim/ReplayRunner.h"
#include "engine/app/AppInfo.h"
#include "engine/app/SafeFile.h"
#include "game/play/ReplayCodec.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif
#ifndef SKY_BUILD_BIN_DIR
#define SKY_BUILD_BIN_DIR ""
#endif
#ifndef SKY_VERSION
// Has to be a string literal, because it is joined to the program's name at compile time.
#define SKY_VERSION "0"
#endif

// Reads the command line and runs one mode, the first that applies: ghost export, ghost import,
// replay, newcomer, autoplay, then scenario files. The others are passed over, so scenario files
// given along with --autoplay are not played. In the drive modes 0 means success and 1 a failed
// run; 2 stands for a bad command line or an error.
int main(int argc, char** argv) {
  CLI::App cli{"Skyline Stunts headless runner: plays scenario scripts against the game"};
  std::vector<std::string> files;
  sky::RunnerOptions options;
  std::string content;
  cli.set_version_flag("--version", "skyline-sim " SKY_VERSION);
  cli.add_option("files", files, "scenario scripts to play");
  // -1 means no autoplay was asked for; the range check lets in only 0 to 98, so no level can be
  // mistaken for it.
  int autoplay = -1, vehicle = 0;
  cli.add_option("--autoplay", autoplay, "let the autopilot drive level LEVEL (0 = course01) and report")
      ->check(CLI::Range(0, 98));
  cli.add_option("--vehicle", vehicle, "vehicle for --autoplay (0 = vehicle01)")->check(CLI::Range(0, 98));
  std::string recordGhost;
  cli.add_option("--record-ghost", recordGhost, "with --autoplay: save the finished run's poses as a ghost FILE");
  bool keys = false;
  // -1 means no limit, whereas 0 is a real one: no reset allowed.
  int maxResets = -1;
  cli.add_flag("--keys", keys,
               "with --autoplay: drive with on/off keys and a 0.15 s reaction delay, resetting after crashes");
  bool newcomer = false;
  cli.add_flag("--newcomer", newcomer,
               "with --autoplay: a first-time player who sees only the screen plays the level, resetting after crashes")
      ->excludes("--keys");
  cli.add_option("--max-resets", maxResets, "with --autoplay --keys or --newcomer: fail when the run needs more resets")
      ->check(CLI::Range(0, 99));
  std::string record, replayFile;
  // Shut out with --newcomer because that branch returns before any recording is saved.
  cli.add_option("--record", record, "with --autoplay: save the run as a replay FILE")->excludes("--newcomer");
  cli.add_option("--replay", replayFile,
                 "drive the replay FILE again from its inputs; print its checkpoints and finish, and whether they "
                 "match the recording to the bit")
      ->excludes("--autoplay");
  // A pair makes the option take two words: "0 my.ghost" becomes {0, "my.ghost"}. An empty second
  // half means the option was not given.
  std::pair<int, std::string> exportGhost{-1, ""};
  std::string importGhost, dataDir;
  cli.add_option("--export-ghost", exportGhost, "write level LEVEL's best ghost (0 = course01) to FILE, to send")
      ->type_name("LEVEL FILE");
  cli.add_option("--import-ghost", importGhost, "take in a sent ghost FILE to race it on its level")
      ->excludes("--export-ghost");
  cli.add_option("--data", dataDir, "with --export-ghost or --import-ghost: the data folder (default the player's)");
  cli.add_option("--content", content, "content folder (default: the installed one, else the source tree's)");
  cli.add_flag("--verbose", options.verbose,
               "echo the game's log lines; with --newcomer, what it does every half second");
  // A bad command line is an error like a bad script line: exit 2 (help is not an error).
  try {
    // Asking for help or the version also ends in a ParseError, with code 0. Any other code from
    // CLI11, such as for --autoplay 99, is turned into 2.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  content = sky::FindContentRoot(content, sky::ExecutableDir(), SKY_BUILD_BIN_DIR, SKY_CONTENT_DIR).string();
  options.contentRoot = content;
  if (dataDir.empty()) dataDir = sky::UserDataDir();
  if (!exportGhost.second.empty())
    return sky::ExportGhostCommand(content, dataDir, exportGhost.first, exportGhost.second, std::cout, std::cerr);
  if (!importGhost.empty()) return sky::ImportGhostCommand(content, dataDir, importGhost, std::cout, std::cerr);

  if (!replayFile.empty()) return sky::RunReplayFile(replayFile, content, std::cout);
  // Both are needed: --newcomer without a level falls through to the scenario files.
  if (autoplay >= 0 && newcomer) {
    sky::NewcomerOptions no;
    no.contentRoot = content;
    no.level = autoplay;
    no.vehicle = vehicle;
    no.trace = options.verbose;
    // The flush puts the heading on screen before the long run begins.
    std::cout << "newcomer plays " << sky::CourseName(autoplay) << " with " << sky::VehicleName(vehicle) << std::endl;
    const sky::NewcomerResult r = sky::RunNewcomer(no, std::cout);
    // Printed before the checks below, so that a failed run shows its figures too.
    std::cout << sky::NewcomerFigures(autoplay, r) << std::endl;
    if (!r.finished) return 1;
    // The limit itself is still allowed: with --max-resets 2, two resets pass and three fail.
    if (maxResets >= 0 && r.resets > maxResets) {
      std::cout << "FAILED: " << r.resets << " resets, at most " << maxResets << " allowed" << std::endl;
      return 1;
    }
    return 0;
  }
  if (autoplay >= 0) {
    sky::AutoplayOptions ao;
    ao.contentRoot = content;
    ao.level = autoplay;
    ao.vehicle = vehicle;
    ao.keys = keys;
    ao.record = !record.empty();
    ao.ghostFile = recordGhost;
    std::cout << "autoplay " << sky::CourseName(autoplay) << " with " << sky::VehicleName(vehicle)
              << (keys ? " on keys" : "") << std::endl;
    const sky::AutoplayResult r = sky::RunAutoplay(ao, std::cout);
    if (keys) std::cout << sky::KeysFigures(autoplay, r) << std::endl;
    // Comes before the finish check, so a recording handed back from an unfinished run is saved as
    // well. A failed save ends with 1 even if the car finished.
    if (r.recording) {
      const std::vector<uint8_t> bytes = replay::Encode(*r.recording);
      // An empty string means the file was written; otherwise it holds the reason.
      if (std::string why = sky::WriteFileSafely(record, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
          !why.empty()) {
        std::cout << "FAILED: replay not saved: " << why << std::endl;
        return 1;
      }
      std::cout << "replay saved to " << record << " (" << bytes.size() << " bytes)" << std::endl;
    }
    if (!r.finished) return 1;
    if (maxResets >= 0 && r.resets > maxResets) {
      std::cout << "FAILED: " << r.resets << " resets, at most " << maxResets << " allowed" << std::endl;
      return 1;
    }
    return 0;
  }
  if (files.empty()) {
    std::cerr << "nothing to do: give scenario files or --autoplay LEVEL\n";
    return 2;
  }

  // One tally for all files, so the summary and exit status cover the whole command.
  sky::script::Tally tally;
  // Caught here so that every run's temporary folder is removed on the way out.
  try {
    // An exception in one file ends the command: later files are not played and no summary is
    // printed.
    for (const std::string& f : files) sky::RunScenarioFile(f, options, tally, std::cout);
  } catch (const std::exception& e) {
    std::cout << "ERROR: " << e.what() << std::endl;
    return 2;
  }
  std::cout << tally.Summary() << std::endl;
  return tally.ExitCode();
}
