// The desktop run: window, GL context, audio, the game app and the main loop.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace sky::desktop {

struct DesktopOptions {
  std::filesystem::path contentRoot = "content";
  std::filesystem::path fontFile;
  int scene = 0;
  std::optional<int> level, vehicle;  // either starts at the gameplay scene
  int width = 1280, height = 720;
  int frames = -1;                    // quit after this many frames (checks); -1 runs until closed
  std::filesystem::path screenshot;   // BMP of the last frame, with `frames`
};

// Exit codes: 0 done, 1 failed to start, kNoDisplay when no GL 3.3 context can be made.
constexpr int kNoDisplay = 77;
int RunDesktop(const DesktopOptions& options);

}  // namespace sky::desktop
