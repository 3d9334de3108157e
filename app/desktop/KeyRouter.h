// Keys and pad buttons to the game. Driving a level (its pause button in reach), the player's
// bindings hold: driving keys reach the car, restart, reset, pause and camera go through the
// level's own buttons and operations as a tap would. Everywhere else the keys and the pad's
// D-pad, A and B move the focus, press and go back (KeyNav).
#pragma once
#include <SDL_events.h>

#include <set>
#include <string>
#include <vector>

#include "app/desktop/Bindings.h"
#include "app/desktop/KeyNav.h"

namespace sky::desktop {

class KeyRouter {
 public:
  explicit KeyRouter(Engine& engine) : engine_(engine), nav_(engine) {}

  void SetBindings(const Bindings& b) { bindings_ = b; }
  const Bindings& bindings() const { return bindings_; }
  // The share of the sticks' travel round the centre that does nothing.
  void SetPadDeadZone(float d) { padDeadZone_ = d; }
  float padDeadZone() const { return padDeadZone_; }

  // A key (down or up, no repeats), pad button or window focus event; `widgets` is the screen
  // now. Other events are left alone. True when the event was used.
  bool Handle(const SDL_Event& ev, const std::vector<Widget>& widgets);

  // The window lost the focus or was minimised: a running level pauses by its own pause button,
  // as a tap on it would. True when it paused.
  static bool PauseRunningLevel(const std::vector<Widget>& widgets);
  // A level is being driven: its pause button is on screen and not under a pop-up.
  static bool Driving(const std::vector<Widget>& widgets);
  // A replay is being watched: its bar is on screen and not under a pop-up.
  static bool WatchingReplay(const std::vector<Widget>& widgets);

  // The pad's left stick in the menus, once a frame (-1..1, y up): pushed past half way it moves
  // the focus that way, again after 0.4 s held and every 0.15 s after that.
  void Stick(float x, float y, double seconds, const std::vector<Widget>& widgets);

  // Once a frame, with the screen now: the focus follows the screen (none while driving).
  void Update(const std::vector<Widget>& widgets);

  KeyNav& nav() { return nav_; }
  const KeyNav& nav() const { return nav_; }

 private:
  bool Key(SDL_Keycode key, bool shift, bool down, const std::vector<Widget>& widgets);
  bool Pad(SDL_GameControllerButton button, bool down, const std::vector<Widget>& widgets);
  // Releases always, presses while driving, go to the bound action; false: the menus' turn.
  bool Bound(std::optional<Action> action, bool down, const std::vector<Widget>& widgets);
  // A bound action pressed (down) or let go (up) while driving.
  bool Act(Action a, bool down, const std::vector<Widget>& widgets);
  void EngineKey(const char* name, bool down);
  bool ReplayKey(SDL_Keycode key, bool down, const std::vector<Widget>& widgets);
  void ReleaseHeld();

  Engine& engine_;
  KeyNav nav_;
  Bindings bindings_ = DefaultBindings();
  float padDeadZone_ = 0.15f;
  int cameraTurn_ = 0;
  std::set<std::string> held_;  // engine keys held down through us
  int stickMove_ = -1;          // the NavMove the stick holds, -1 for none
  double stickWait_ = 0;        // seconds until it moves again
};

}  // namespace sky::desktop
