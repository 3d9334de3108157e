// The desktop run: window, GL context, audio, the game app and the main loop; or a scenario
// played in the window; or a timed benchmark drive.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/RenderQuality.h"

namespace sky::desktop {

struct DesktopOptions {
  std::filesystem::path contentRoot = "content";
  std::filesystem::path fontFile;
  int scene = 0;
  std::optional<int> level, vehicle;  // either starts at the gameplay scene
  int width = 1280, height = 720;
  int frames = -1;  // quit after this many frames; -1 runs until closed
  // With `after`: play (the script, if any), then `after` more seconds, save a PNG and quit.
  std::filesystem::path screenshot;
  double after = 0;
  std::filesystem::path script;       // a scenario played in the window, as the runner reads it
  std::filesystem::path importGhost;  // a sent ghost to take in at the start, the outcome in a toast
  bool paced = false;                 // the script at 60 frames a second of wall time, as heard
  std::filesystem::path layout;       // with a screenshot: where its texts and covers were drawn
  // With a script's screenshot: the real pointer moved to this window point first (and, with
  // `hold`, the left button held down there), as a player's mouse would be.
  std::optional<std::pair<int, int>> pointer;
  bool hold = false;
  // With a script's screenshot: these keys (SDL's names: "Down", "Return") tapped in the window
  // first, in turn, as a player's keyboard would.
  std::vector<std::string> keys;
  // With a script's screenshot: this file dropped on the window at the script's end, before the
  // `after` seconds, as a player drags one from a file manager.
  std::filesystem::path drop;
  bool figures = false;      // start with the F3 figures shown
  double bench = 0;          // > 0: the autopilot drives level 1 this long; print figures
  double idle = 0;           // > 0: the menu sits still this long; print the CPU it used
  int maxFps = 60;           // the frame limiter's pace where vsync does not hold it
  bool maxFpsGiven = false;  // --max-fps given: it wins over the player's frame cap
  bool sizeGiven = false;    // --size given: it wins over the remembered window
  bool fullscreen = false;
  std::optional<ShadowQuality> shadows;  // unset: low on a software renderer, else high
};

// Exit codes: 0 done, 1 failed (or a script check failed), 2 a script error, kNoDisplay when no
// GL 3.3 context can be made.
constexpr int kNoDisplay = 77;
int RunDesktop(const DesktopOptions& options);

}  // namespace sky::desktop
