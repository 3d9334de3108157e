// What each driving key and pad button does in a level, as the player bound them. Each action
// has up to two keys and one pad button; no key or button serves two actions.
#pragma once
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <array>
#include <optional>
#include <string>

namespace sky::desktop {

enum class Action {
  Accelerate,
  Brake,
  SteerLeft,
  SteerRight,
  Rewind,
  Restart,
  ResetCheckpoint,
  Pause,
  Camera,
  FlyCamera
};
inline constexpr int kActionCount = 10;

struct Bindings {
  std::array<std::array<SDL_Keycode, 2>, kActionCount> keys{};  // SDLK_UNKNOWN: none
  std::array<SDL_GameControllerButton, kActionCount> pad{};     // SDL_CONTROLLER_BUTTON_INVALID: none

  SDL_Keycode& Key(Action a, int slot) { return keys[size_t(a)][size_t(slot)]; }
  SDL_Keycode Key(Action a, int slot) const { return keys[size_t(a)][size_t(slot)]; }
  SDL_GameControllerButton& Pad(Action a) { return pad[size_t(a)]; }
  SDL_GameControllerButton Pad(Action a) const { return pad[size_t(a)]; }
};

Bindings DefaultBindings();

// "accelerate", "reset_checkpoint", ...: the names in the settings file.
const char* ActionId(Action a);
// "Accelerate", "Reset to checkpoint", ...: the names on the options screen.
const char* ActionLabel(Action a);
std::optional<Action> ActionFromId(const std::string& id);

std::optional<Action> ActionForKey(const Bindings& b, SDL_Keycode key);
std::optional<Action> ActionForPad(const Bindings& b, SDL_GameControllerButton button);

// Keys the window keeps for itself (F3 figures, F11 full screen, F12 screenshot).
bool ReservedKey(SDL_Keycode key);

// Why `key` cannot go on `action` (slot 0 or 1), or empty when it can: reserved, or held by
// another action ("Backspace is already Reset to checkpoint").
std::string KeyConflict(const Bindings& b, Action action, int slot, SDL_Keycode key);
std::string PadConflict(const Bindings& b, Action action, SDL_GameControllerButton button);

// Names as the settings file writes them: SDL's key names ("Up", "Backspace", "W") and pad
// button names ("a", "back", "dpup").
std::string KeyText(SDL_Keycode key);
SDL_Keycode KeyFromText(const std::string& text);  // SDLK_UNKNOWN when unknown
std::string PadText(SDL_GameControllerButton button);
SDL_GameControllerButton PadFromText(const std::string& text);

}  // namespace sky::desktop
