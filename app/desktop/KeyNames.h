// SDL keys to the engine's key names ("Up", "Return", "A", ...).
#pragma once
#include <SDL_keycode.h>

#include <string>

namespace sky::desktop {

// The engine's name of a key, or empty for keys the game does not read.
std::string KeyName(SDL_Keycode key);

}  // namespace sky::desktop
