/*
 * Holds the default bindings and translates between actions, keys, pad buttons and their names.
 * One table indexed by Action supplies ids and labels, and the lookups walk the actions in enum
 * order and return the first match. The conflict checks change nothing: they return a sentence to
 * show, so a caller has to ask before it writes a binding.
 */
#include "app/desktop/Bindings.h"

#include <SDL_keyboard.h>

namespace sky::desktop {

namespace {
struct ActionInfo {
  const char* id;
  const char* label;
};
// Rows must stay in the order of the Action enum, which indexes them: Rewind is 4 and finds
// "rewind". A row left out would hold null pointers.
constexpr ActionInfo kInfo[kActionCount] = {
    {"accelerate", "Accelerate"},
    {"brake", "Brake / reverse"},
    {"steer_left", "Steer left"},
    {"steer_right", "Steer right"},
    {"rewind", "Rewind (hold)"},
    {"restart", "Restart"},
    {"reset_checkpoint", "Reset to checkpoint"},
    {"pause", "Pause"},
    {"camera", "Camera"},
    {"fly_camera", "Fly along the course"},
};
}  // namespace

// Each key and button is used once here, so a first-match lookup has one answer. Return and keypad
// Enter are different keycodes, hence both for Rewind.
Bindings DefaultBindings() {
  Bindings b;
  auto set = [&](Action a, SDL_Keycode k1, SDL_Keycode k2, SDL_GameControllerButton p) {
    b.Key(a, 0) = k1;
    b.Key(a, 1) = k2;
    b.Pad(a) = p;
  };
  set(Action::Accelerate, SDLK_UP, SDLK_w, SDL_CONTROLLER_BUTTON_INVALID);
  set(Action::Brake, SDLK_DOWN, SDLK_s, SDL_CONTROLLER_BUTTON_INVALID);
  set(Action::SteerLeft, SDLK_LEFT, SDLK_a, SDL_CONTROLLER_BUTTON_INVALID);
  set(Action::SteerRight, SDLK_RIGHT, SDLK_d, SDL_CONTROLLER_BUTTON_INVALID);
  set(Action::Rewind, SDLK_RETURN, SDLK_KP_ENTER, SDL_CONTROLLER_BUTTON_A);
  set(Action::Restart, SDLK_r, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_BACK);
  set(Action::ResetCheckpoint, SDLK_BACKSPACE, SDLK_t, SDL_CONTROLLER_BUTTON_X);
  set(Action::Pause, SDLK_ESCAPE, SDLK_p, SDL_CONTROLLER_BUTTON_START);
  set(Action::Camera, SDLK_c, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_Y);
  set(Action::FlyCamera, SDLK_m, SDLK_UNKNOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  return b;
}

const char* ActionId(Action a) { return kInfo[int(a)].id; }
const char* ActionLabel(Action a) { return kInfo[int(a)].label; }

std::optional<Action> ActionFromId(const std::string& id) {
  for (int i = 0; i < kActionCount; ++i)
    if (id == kInfo[i].id) return Action(i);
  return std::nullopt;
}

std::optional<Action> ActionForKey(const Bindings& b, SDL_Keycode key) {
  // An empty slot holds SDLK_UNKNOWN, so without this an unknown key would trigger Restart, whose
  // second slot is empty by default.
  if (key == SDLK_UNKNOWN) return std::nullopt;
  for (int i = 0; i < kActionCount; ++i)
    if (b.keys[size_t(i)][0] == key || b.keys[size_t(i)][1] == key) return Action(i);
  return std::nullopt;
}

std::optional<Action> ActionForPad(const Bindings& b, SDL_GameControllerButton button) {
  // Likewise, an invalid button would match Accelerate, which has no pad button by default.
  if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  for (int i = 0; i < kActionCount; ++i)
    if (b.pad[size_t(i)] == button) return Action(i);
  return std::nullopt;
}

bool ReservedKey(SDL_Keycode key) { return key == SDLK_F3 || key == SDLK_F11 || key == SDLK_F12; }

// Only the very slot being edited is exempt: with W in slot 1 of Accelerate, putting W in slot 0
// is refused too. Clearing a slot never conflicts.
std::string KeyConflict(const Bindings& b, Action action, int slot, SDL_Keycode key) {
  if (key == SDLK_UNKNOWN) return {};
  if (ReservedKey(key)) return KeyText(key) + " is kept for the window";
  for (int i = 0; i < kActionCount; ++i)
    for (int s = 0; s < 2; ++s)
      if (b.keys[size_t(i)][size_t(s)] == key && !(Action(i) == action && s == slot))
        return KeyText(key) + " is already " + kInfo[i].label;
  return {};
}

// An action has a single pad button, so leaving out the action itself is enough.
std::string PadConflict(const Bindings& b, Action action, SDL_GameControllerButton button) {
  if (button == SDL_CONTROLLER_BUTTON_INVALID) return {};
  for (int i = 0; i < kActionCount; ++i)
    if (b.pad[size_t(i)] == button && Action(i) != action)
      return "pad " + PadText(button) + " is already " + kInfo[i].label;
  return {};
}

std::string KeyText(SDL_Keycode key) {
  if (key == SDLK_UNKNOWN) return "";
  // SDL may reuse this buffer on its next call; returning a string copies the name in time.
  const char* name = SDL_GetKeyName(key);
  return name ? name : "";
}

// Reverses KeyText: empty text stands for an empty slot both ways.
SDL_Keycode KeyFromText(const std::string& text) {
  return text.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(text.c_str());
}

std::string PadText(SDL_GameControllerButton button) {
  const char* name = SDL_GameControllerGetStringForButton(button);
  return name ? name : "";
}

SDL_GameControllerButton PadFromText(const std::string& text) {
  return text.empty() ? SDL_CONTROLLER_BUTTON_INVALID : SDL_GameControllerGetButtonFromString(text.c_str());
}

}  // namespace sky::desktop
