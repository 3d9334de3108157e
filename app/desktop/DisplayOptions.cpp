/*
 * Holds the player's options for a played window and carries them from the settings file to SDL,
 * the renderer, the key router and the cameras. The window is made between PrepareContext,
 * WindowFlags and Place on one side and Attach on the other. After that, Handle only records
 * changes, in the options screen or as a dirty mark, and Frame picks them up, applies them and
 * saves them.
 */
#include "app/desktop/DisplayOptions.h"

#include <iostream>

#include "app/desktop/KeyRouter.h"
#include "app/desktop/UserFolders.h"
#include "engine/app/SafeFile.h"
#include "engine/core/Engine.h"

namespace sky::desktop {

DisplayOptions::DisplayOptions() {
  std::filesystem::path folder = ConfigFolder();
  // With no config folder, file_ stays empty: the defaults are used and Save returns without
  // writing.
  if (folder.empty()) return;
  file_ = folder / "settings.json";
  OptionsLoad load = LoadOptions(file_);
  options_ = load.options;
  problems_ = load.problems;
  keepAside_ = !problems_.empty();
  for (const std::string& p : problems_) std::cerr << "skyline-stunts: " << p << "\n";
}

// Leaves file_ empty, so no save writes anything, and sets checks_, which makes Frame return
// before it applies a change.
DisplayOptions::DisplayOptions(const ForChecks& used) : checks_(true) {
  options_.quality = used.quality;
  options_.fullscreen = used.fullscreen;
  options_.vsync = used.vsync;
  options_.frameCap = used.frameCap;
}

// SDL reads these attributes when it creates the window, so a later call would not alter that
// window's multisampling.
void DisplayOptions::PrepareContext() const {
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options_.quality.msaaSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options_.quality.msaaSamples);
}

Uint32 DisplayOptions::WindowFlags() const { return options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0; }

// The caller's values stay untouched when no place is known or a size was given.
void DisplayOptions::Place(bool sizeGiven, int& x, int& y, int& width, int& height) const {
  if (!options_.window.known || sizeGiven) return;
  x = options_.window.x;
  y = options_.window.y;
  width = options_.window.width;
  height = options_.window.height;
}

void DisplayOptions::Attach(SDL_Window* window, Renderer& renderer) {
  window_ = window;
  renderer_ = &renderer;
  if (!options_.shadowsChosen) options_.quality.shadows = renderer.Quality().shadows;
  Apply(nullptr);
}

void DisplayOptions::Apply(KeyRouter* keys) {
  if (window_) {
    // SDL's desktop full screen flag is made of several bits, one shared with plain full screen,
    // so the masked value must equal the whole flag; a nonzero test would accept either mode.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full != options_.fullscreen)
      SDL_SetWindowFullscreen(window_, options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Interval -1 asks for adaptive vsync, which swaps a late frame at once; where the driver
    // refuses it, ordinary vsync is set.
    if (!options_.vsync)
      SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0)
      SDL_GL_SetSwapInterval(1);
  }
  if (renderer_) renderer_->SetQuality(options_.quality);
  if (keys) {
    keys->SetBindings(options_.bindings);
    keys->SetPadDeadZone(options_.padDeadZone);
  }
  frame_ = 0;  // the cameras take the new view at once
}

bool DisplayOptions::Handle(const SDL_Event& ev, int dw, int dh, float px, float py) {
  // Key repeats are skipped, or holding F11 would flip the mode back and forth.
  if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F11) {
    options_.fullscreen = !options_.fullscreen;
    // An open screen works on its own copy of the options, so it is reopened with the new mode;
    // otherwise its next change would bring the old one back.
    if (screen_.open()) screen_.Open(options_);
    dirty_ = true;
    return true;
  }
  if (!screen_.open()) return false;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: screen_.Handle(ev); return true;
    case SDL_MOUSEBUTTONDOWN: {
      auto [line, cell] = OptionsCellAt(LayOutOptions(dw, dh), screen_.Lines(), px, py);
      // A negative line means the click hit no cell; it is still used up, so the game behind never
      // gets it.
      if (line >= 0) screen_.Click(line, cell);
      return true;
    }
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
  }
}

std::vector<std::string> DisplayOptions::Frame(Engine& engine, KeyRouter& keys) {
  // The settings panel's button shows its marker; the screen opens and the marker goes off.
  if (GameObject* marker = engine.Find("Canvas/SettingsGUI/ControlsAndDisplay"); marker && marker->activeSelf()) {
    marker->SetActive(false);
    screen_.Open(options_);
  }
  // Taken before the checks_ return, so scripted runs get the screen's messages too.
  std::vector<std::string> messages = screen_.TakeMessages();
  if (checks_) return messages;
  if (screen_.TakeChanged()) {
    options_.bindings = screen_.options().bindings;
    // The screen's copy replaces all the options, so the window's place is set aside and put back.
    WindowPlace place = options_.window;
    options_ = screen_.options();
    options_.window = place;
    dirty_ = true;
  }
  // Bindings that differ in the router are replaced by the options' own, without a save. This also
  // hands them over after Attach, which applies without a router.
  if (dirty_ || keys.bindings().keys != options_.bindings.keys || keys.bindings().pad != options_.bindings.pad) {
    Apply(&keys);
    if (dirty_) Save();
    dirty_ = false;
  }
  // Runs on counts 0, 15, 30 and so on; Apply sets the count to 0, so a change reaches the cameras
  // in this same frame.
  if (frame_++ % 15 == 0) ApplyCameraOptions(engine, options_);
  return messages;
}

void DisplayOptions::Save() {
  if (file_.empty()) return;
  // A file with mistakes in it is the player's own writing: it is kept aside, not overwritten.
  if (keepAside_) {
    // Cleared first, so only the first save moves the file.
    keepAside_ = false;
    std::string error;
    if (auto aside = MoveAside(file_, {}, error))
      std::cerr << "skyline-stunts: " << file_.string() << " kept as " << aside->string() << "\n";
    else if (!error.empty())
      std::cerr << "skyline-stunts: " << error << "\n";
  }
  if (std::string error = SaveOptions(file_, options_); !error.empty())
    std::cerr << "skyline-stunts: " << error << "\n";
}

void DisplayOptions::SaveAtExit() {
  // A full screen, minimized or maximized window has no ordinary place to remember, so the earlier
  // one is kept and saved.
  if (window_ &&
      !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
    WindowPlace& w = options_.window;
    SDL_GetWindowPosition(window_, &w.x, &w.y);
    SDL_GetWindowSize(window_, &w.width, &w.height);
    w.known = true;
  }
  Save();
}

}  // namespace sky::desktop
