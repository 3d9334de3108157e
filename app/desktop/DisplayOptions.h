// The player's options in a played window: read before the window is made (its place, full
// screen, anti-aliasing), applied as the options screen changes them (vsync, frame cap, shadows,
// bindings, the pad's dead zone, the camera), saved on each change and, with the window's place,
// at the end. Scripted, benchmark and check runs use none of this, so they stay the same on any
// machine.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/OptionsScreen.h"
#include "app/desktop/Renderer.h"

namespace sky::desktop {

class KeyRouter;

class DisplayOptions {
 public:
  // Reads $XDG_CONFIG_HOME/skyline-stunts/settings.json; its problems go to stderr and wait in
  // problems() for the toasts and the game's log.
  DisplayOptions();
  // A scripted window run's: no file, and on the screen what the window runs with (the
  // renderer's shadows, no vsync, no cap unless paced), the rest as the defaults. The screen
  // opens from the settings panel's button and takes the window's keys, but nothing it changes
  // is applied or saved, so a check's picture is the same on any machine.
  struct ForChecks {
    RenderQuality quality;  // as the renderer draws
    bool fullscreen = false;
    bool vsync = false;
    int frameCap = 0;
  };
  explicit DisplayOptions(const ForChecks& used);

  const Options& options() const { return options_; }
  std::vector<std::string> TakeProblems() { return std::exchange(problems_, {}); }

  // Before the window is made: multisampling. Then the window's flags and place.
  void PrepareContext() const;
  Uint32 WindowFlags() const;
  // The remembered place unless the command line asked for a size.
  void Place(bool sizeGiven, int& x, int& y, int& width, int& height) const;
  // Shadows as the renderer picked them for its GPU (low on a software one), unless the
  // player's file chose; then the window and renderer take the options.
  void Attach(SDL_Window* window, Renderer& renderer);

  // While the screen is open it takes every key, pad button and click. F11 switches full
  // screen anywhere. True when the event was used here.
  bool Handle(const SDL_Event& ev, int drawableWidth, int drawableHeight, float px, float py);
  // Once a frame: opens the screen when the settings panel's button asks, applies changes,
  // keeps the cameras at the player's distance and field of view. Messages for the toasts.
  std::vector<std::string> Frame(Engine& engine, KeyRouter& keys);
  const OptionsScreen& screen() const { return screen_; }
  // The frame limiter's rate; 0 for none.
  int frameCap() const { return options_.frameCap; }

  // The window's place as it is now, and the file written.
  void SaveAtExit();

 private:
  void Apply(KeyRouter* keys);
  void Save();

  std::filesystem::path file_;
  Options options_;
  std::vector<std::string> problems_;
  OptionsScreen screen_;
  SDL_Window* window_ = nullptr;
  Renderer* renderer_ = nullptr;
  bool dirty_ = false;
  bool keepAside_ = false;
  bool checks_ = false;
  int frame_ = 0;
};

}  // namespace sky::desktop
