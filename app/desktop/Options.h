// The options a desktop player sets: bindings, the pad's dead zone, the window, display and
// quality, the chase camera. Kept in settings.json, which a player may edit by hand: every key
// that is unknown or holds a bad value is named in the problems, keeps its default, and the rest
// is applied.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/Bindings.h"
#include "app/desktop/RenderQuality.h"

namespace sky {
class Engine;
}

namespace sky::desktop {

struct WindowPlace {
  bool known = false;  // false: centred, at the size the command line asks for
  int x = 0, y = 0, width = 1280, height = 720;
};

struct Options {
  Bindings bindings = DefaultBindings();
  float padDeadZone = 0.15f;  // 0 .. 0.5 of the stick's travel
  bool fullscreen = false;
  bool vsync = true;
  int frameCap = 60;  // frames a second where vsync does not pace the loop; 0: no cap
  RenderQuality quality;
  bool shadowsChosen = false;  // the file named the shadows: the renderer's own default gives way
  float cameraDistance = 9;    // metres behind the car, 5 .. 16
  float fieldOfView = 60;      // vertical degrees, 45 .. 90
  WindowPlace window;
};

// The frame caps the options screen steps through.
inline constexpr int kFrameCaps[] = {30, 60, 120, 144, 240, 0};

struct OptionsLoad {
  Options options;
  // "settings.json: 'vsync' must be true or false; kept true", one line each.
  std::vector<std::string> problems;
};

// The chase cameras of the loaded scenes take the player's distance and field of view.
void ApplyCameraOptions(const Engine& engine, const Options& o);

// A missing file is no problem: defaults. Anything else that cannot be read is named.
OptionsLoad LoadOptions(const std::filesystem::path& file);
OptionsLoad ParseOptions(const std::string& text, const std::string& name);
std::string OptionsJson(const Options& o);
// Temporary file, sync, rename: a killed save leaves the old file or the new. Empty on success.
std::string SaveOptions(const std::filesystem::path& file, const Options& o);

}  // namespace sky::desktop
