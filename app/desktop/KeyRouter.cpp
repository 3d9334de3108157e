#include "app/desktop/KeyRouter.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/KeyNames.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace sky::desktop {

namespace {

// The reachable button of that name, if any.
Button* ReachableButton(const std::vector<Widget>& widgets, const std::string& name) {
  for (const Widget* w : KeyNav::Reachable(widgets))
    if (w->object->GetName() == name) return w->button;
  return nullptr;
}

bool PressReachable(const std::vector<Widget>& widgets, const std::string& name) {
  Button* b = ReachableButton(widgets, name);
  return b && b->Press();
}

// The engine's key for an action the car or the rewind read, or null.
const char* EngineKeyOf(Action a) {
  switch (a) {
    case Action::Accelerate: return "Up";
    case Action::Brake: return "Down";
    case Action::SteerLeft: return "Left";
    case Action::SteerRight: return "Right";
    case Action::Rewind: return "Return";
    case Action::FlyCamera: return "M";
    default: return nullptr;
  }
}

}  // namespace

bool KeyRouter::WatchingReplay(const std::vector<Widget>& widgets) {
  return ReachableButton(widgets, "Slower") != nullptr;
}

// A replay's keys: Space or P pauses, 1 2 3 (or C in turn) pick the camera, - and + the speed,
// the arrows (or WASD) turn and zoom the orbit while held, Escape leaves.
bool KeyRouter::ReplayKey(SDL_Keycode key, bool down, const std::vector<Widget>& widgets) {
  const char* held = nullptr;
  switch (key) {
    case SDLK_LEFT:
    case SDLK_a: held = "A"; break;
    case SDLK_RIGHT:
    case SDLK_d: held = "D"; break;
    case SDLK_UP:
    case SDLK_w: held = "W"; break;
    case SDLK_DOWN:
    case SDLK_s: held = "S"; break;
    default: break;
  }
  if (held) {
    EngineKey(held, down);
    return true;
  }
  if (!down) return false;
  auto press = [&](const char* name) { return PressReachable(widgets, name); };
  switch (key) {
    case SDLK_SPACE:
    case SDLK_p: return press("Pause");
    case SDLK_1:
    case SDLK_KP_1: return press("Chase");
    case SDLK_2:
    case SDLK_KP_2: return press("Fly");
    case SDLK_3:
    case SDLK_KP_3: return press("Orbit");
    case SDLK_c: {
      static const char* kOrder[] = {"Chase", "Fly", "Orbit"};
      cameraTurn_ = (cameraTurn_ + 1) % 3;
      return press(kOrder[cameraTurn_]);
    }
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return press("Slower");
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return press("Faster");
    case SDLK_ESCAPE: return press("Exit");
    default: return false;
  }
}

bool KeyRouter::Driving(const std::vector<Widget>& widgets) {
  return ReachableButton(widgets, "PauseButton") != nullptr;
}

bool KeyRouter::PauseRunningLevel(const std::vector<Widget>& widgets) { return PressReachable(widgets, "PauseButton"); }

void KeyRouter::Stick(float x, float y, double seconds, const std::vector<Widget>& widgets) {
  int move = -1;
  if (std::max(std::abs(x), std::abs(y)) > 0.5f && !Driving(widgets))
    move = int(std::abs(x) > std::abs(y) ? (x > 0 ? NavMove::Right : NavMove::Left)
                                         : (y > 0 ? NavMove::Up : NavMove::Down));
  if (move != stickMove_) {
    stickMove_ = move;
    stickWait_ = 0.4;
    if (move >= 0) nav_.Move(NavMove(move), widgets);
    return;
  }
  if (move < 0 || (stickWait_ -= seconds) > 0) return;
  stickWait_ = 0.15;
  nav_.Move(NavMove(move), widgets);
}

void KeyRouter::Update(const std::vector<Widget>& widgets) {
  if (Driving(widgets))
    nav_.Park();
  else
    nav_.Update(widgets);
}

bool KeyRouter::Handle(const SDL_Event& ev, const std::vector<Widget>& widgets) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held arrow or Tab keeps moving the focus; the car and the level's actions see no repeats.
      if (ev.key.repeat) {
        SDL_Keycode k = ev.key.keysym.sym;
        bool move = k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_TAB;
        if (!move || ev.type != SDL_KEYDOWN || Driving(widgets)) return false;
      }
      return Key(ev.key.keysym.sym, (ev.key.keysym.mod & KMOD_SHIFT) != 0, ev.type == SDL_KEYDOWN, widgets);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return Pad(SDL_GameControllerButton(ev.cbutton.button), ev.type == SDL_CONTROLLERBUTTONDOWN, widgets);
    case SDL_WINDOWEVENT:
      // Behind another window or minimised, a running level pauses as its pause button would;
      // coming back leaves it paused until the player resumes.
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        ReleaseHeld();
        return PauseRunningLevel(widgets);
      }
      return false;
    default: return false;
  }
}

void KeyRouter::ReleaseHeld() {
  // Keys let go while another window has the keyboard never reach us.
  for (const std::string& name : held_) engine_.input().QueueKey(name, false);
  held_.clear();
}

void KeyRouter::EngineKey(const char* name, bool down) {
  // A key let go after the screen changed still lets go: the car must not keep accelerating.
  if (!down && !held_.erase(name)) return;
  if (down) held_.insert(name);
  engine_.input().QueueKey(name, down);
}

bool KeyRouter::Act(Action a, bool down, const std::vector<Widget>& widgets) {
  if (const char* name = EngineKeyOf(a)) {
    EngineKey(name, down);
    return true;
  }
  if (!down) return true;
  switch (a) {
    case Action::Restart:
      // The pause screen's restart, called as its button calls it: no button shows while driving.
      if (GameObject* controller = engine_.Find("GameController"))
        return CallOperation(*controller, "GameManger", "OnRestart", nullptr);
      return false;
    case Action::ResetCheckpoint: return PressReachable(widgets, "ResetButton");
    case Action::Pause: return PressReachable(widgets, "PauseButton");
    case Action::Camera: return PressReachable(widgets, "CameraButton");
    default: return false;
  }
}

bool KeyRouter::Bound(std::optional<Action> action, bool down, const std::vector<Widget>& widgets) {
  if (down && !Driving(widgets)) return false;
  if (action) Act(*action, down, widgets);
  return true;
}

bool KeyRouter::Key(SDL_Keycode key, bool shift, bool down, const std::vector<Widget>& widgets) {
  if ((WatchingReplay(widgets) || held_.count("A") || held_.count("D") || held_.count("W") || held_.count("S")) &&
      ReplayKey(key, down, widgets))
    return true;
  std::optional<Action> action = ActionForKey(bindings_, key);
  if (Bound(action, down, widgets)) return action.has_value();
  switch (key) {
    case SDLK_UP: nav_.Move(NavMove::Up, widgets); return true;
    case SDLK_DOWN: nav_.Move(NavMove::Down, widgets); return true;
    case SDLK_LEFT: nav_.Move(NavMove::Left, widgets); return true;
    case SDLK_RIGHT: nav_.Move(NavMove::Right, widgets); return true;
    case SDLK_TAB: nav_.Move(shift ? NavMove::Prev : NavMove::Next, widgets); return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return nav_.Press(widgets);
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE: return nav_.Back(widgets);
    default: break;
  }
  // The pause key also resumes.
  if (action == Action::Pause) TogglePause(engine_);
  return action.has_value();
}

bool KeyRouter::Pad(SDL_GameControllerButton button, bool down, const std::vector<Widget>& widgets) {
  std::optional<Action> action = ActionForPad(bindings_, button);
  if (Bound(action, down, widgets)) return action.has_value();
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: nav_.Move(NavMove::Up, widgets); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: nav_.Move(NavMove::Down, widgets); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: nav_.Move(NavMove::Left, widgets); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: nav_.Move(NavMove::Right, widgets); return true;
    case SDL_CONTROLLER_BUTTON_A: return nav_.Press(widgets);
    case SDL_CONTROLLER_BUTTON_B: return nav_.Back(widgets);
    case SDL_CONTROLLER_BUTTON_START: TogglePause(engine_); return true;
    default: break;
  }
  if (action == Action::Pause) TogglePause(engine_);
  return action.has_value();
}

}  // namespace sky::desktop
