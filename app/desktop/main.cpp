// skyline-stunts: the playable desktop build.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/boot/ContentPath.h"
#include "app/boot/GhostCommands.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/FontLookup.h"
#include "engine/app/AppInfo.h"

#ifndef SKY_CONTENT_DIR
// Fallbacks for a build that does not define these; FindContentRoot receives this one and the
// next.
#define SKY_CONTENT_DIR "content"
#endif
#ifndef SKY_BUILD_BIN_DIR
#define SKY_BUILD_BIN_DIR ""
#endif
#ifndef SKY_VERSION
#define SKY_VERSION "0"
#endif

// Declares the options, parses them, then turns the raw values into DesktopOptions. Exporting a
// ghost returns early; every other successful parse ends in RunDesktop, whose result is the exit
// code.
int main(int argc, char** argv) {
  CLI::App cli{"Skyline Stunts"};
  sky::desktop::DesktopOptions o;
  // Options that need converting or a "was it given" test land in locals first and are copied into
  // `o` after the parse. CLI11 keeps references to them, so they must live until then.
  std::string content, font, shot, script;
  cli.set_version_flag("--version", "skyline-stunts " SKY_VERSION);
  // -1 means "not given"; the range checks keep a user from entering it.
  int level = -1, vehicle = -1, height = -1;
  cli.add_option("--level", level, "start driving level LEVEL (0 = course01)")->check(CLI::Range(0, 98));
  cli.add_option("--vehicle", vehicle, "vehicle to drive (0 = vehicle01)")->check(CLI::Range(0, 98));
  cli.add_option("--scene", o.scene, "start at this scene (0 splash, 1 menu, 2 gameplay)")->check(CLI::Range(0, 2));
  cli.add_option("--content", content, "content folder (default: the installed one, else the source tree's)");
  cli.add_option("--font", font, "TrueType font for labels (default: DejaVu Sans through fontconfig)");
  // The returned pointer is kept to ask after parsing whether the option was given, since
  // `o.width` alone cannot tell a default from a typed value.
  auto* size = cli.add_option("--size", o.width, "window width")->check(CLI::Range(320, 7680));
  cli.add_flag("--fullscreen", o.fullscreen, "start full screen (F11 switches)");
  cli.add_option("--height", height, "window height (default: 9/16 of the width)")->check(CLI::Range(200, 4320));
  auto* frames = cli.add_option("--frames", o.frames, "quit after this many frames (at a fixed 60 per second)");
  auto* screenshot = cli.add_option("--screenshot", shot, "save a PNG of the window and quit (see --after)");
  cli.add_option("--after", o.after, "seconds to play before the screenshot (after the script, if any)")
      ->check(CLI::Range(0.0, 3600.0));
  auto* scripted = cli.add_option("--script", script, "play this scenario in the window, as skyline-sim reads it");
  std::string layout;
  cli.add_option("--layout", layout, "with --screenshot: write where its texts were drawn (JSON)");
  std::vector<int> pointer;
  // Takes exactly two values. needs() refers to options by pointer, so --screenshot and --script
  // have to be declared before this.
  auto* pointed = cli.add_option("--pointer", pointer, "with a script's screenshot: move the pointer to X Y first")
                      ->expected(2)
                      ->needs(screenshot)
                      ->needs(scripted);
  cli.add_option("--keys", o.keys, "with a script's screenshot: tap these keys in the window first (Down Return ...)")
      ->needs(screenshot)
      ->needs(scripted);
  cli.add_option("--drop", o.drop, "with a script's screenshot: drop FILE on the window at the script's end")
      ->needs(screenshot)
      ->needs(scripted);
  cli.add_flag("--hold", o.hold, "with --pointer: hold the left button down there")->needs(pointed);
  cli.add_flag("--f3", o.figures, "start with the F3 frame figures shown");
  cli.add_flag("--paced", o.paced, "play the script at 60 frames a second of wall time, so its sound is heard");
  auto* bench = cli.add_option("--bench", o.bench, "let the autopilot drive level 1 for SECONDS and print frame times")
                    ->check(CLI::Range(0.5, 3600.0));
  auto* idle =
      cli.add_option("--idle", o.idle, "leave the main menu still for SECONDS and print the share of a core it used")
          ->check(CLI::Range(2.0, 3600.0));
  auto* maxFps = cli.add_option("--max-fps", o.maxFps, "frame limiter where vsync does not pace the loop")
                     ->check(CLI::Range(10, 1000));
  std::string shadows;
  cli.add_option("--shadows", shadows, "shadow quality: off, low or high (default: low on a software renderer)")
      ->check(CLI::IsMember({"off", "low", "high"}, CLI::ignore_case));
  // An empty file name marks the option as not given.
  std::pair<int, std::string> exportGhost{-1, ""};
  cli.add_option("--export-ghost", exportGhost, "write level LEVEL's best ghost (0 = course01) to FILE and quit")
      ->type_name("LEVEL FILE");
  cli.add_option("--import-ghost", o.importGhost, "take in a sent ghost FILE to race it on its level")
      ->excludes("--export-ghost");
  // Each of these runs the window its own way: one at a time.
  bench->excludes(idle)->excludes(frames)->excludes(screenshot)->excludes(scripted);
  // Exclusion works both ways in CLI11, so the pair of --bench and --idle is already covered
  // above. --frames, --screenshot and --script may still be combined with each other.
  idle->excludes(frames)->excludes(screenshot)->excludes(scripted);
  // Returns from main with CLI11's exit code on a bad command line, and also for --help and
  // --version, so nothing below runs then.
  CLI11_PARSE(cli, argc, argv);
  if (!shadows.empty()) o.shadows = sky::desktop::ParseShadowQuality(shadows);
  o.sizeGiven = size->count() > 0;
  o.maxFpsGiven = maxFps->count() > 0;
  // Has to follow the parse, as it uses the final width: 1280 gives 720. Integer division rounds
  // down, so 1366 gives 768.
  o.height = height > 0 ? height : o.width * 9 / 16;
  // Resolved before the export check because both the export and the window need it.
  o.contentRoot = sky::FindContentRoot(content, sky::ExecutableDir(), SKY_BUILD_BIN_DIR, SKY_CONTENT_DIR);
  // No window for this: the file is written and named.
  if (!exportGhost.second.empty())
    return sky::ExportGhostCommand(o.contentRoot, sky::UserDataDir(), exportGhost.first, exportGhost.second, std::cout,
                                   std::cerr);
  // Placed after the export return, so an export does not look for a font.
  o.fontFile = font.empty() ? sky::desktop::FindFont() : std::filesystem::path(font);
  o.screenshot = shot;
  o.script = script;
  o.layout = layout;
  // Without --pointer the vector is empty and `o.pointer` keeps its initial value.
  if (pointer.size() == 2) o.pointer = std::pair(pointer[0], pointer[1]);
  // Either option alone is enough, and the other falls back to 0: --vehicle 3 drives level 0 with
  // vehicle 3. With neither, both fields stay as DesktopOptions set them.
  if (level >= 0 || vehicle >= 0) {
    o.level = level >= 0 ? level : 0;
    o.vehicle = vehicle >= 0 ? vehicle : 0;
  }
  return sky::desktop::RunDesktop(o);
}
