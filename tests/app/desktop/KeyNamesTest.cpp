#include <gtest/gtest.h>

#include "app/desktop/KeyNames.h"

namespace sky::desktop {
namespace {

TEST(KeyNames, GameKeysMapToTheEngineNames) {
  const std::pair<SDL_Keycode, const char*> cases[] = {
      {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},  {SDLK_RIGHT, "Right"},
      {SDLK_RETURN, "Return"}, {SDLK_KP_ENTER, "Return"}, {SDLK_SPACE, "Space"}, {SDLK_ESCAPE, "Escape"},
      {SDLK_m, "M"},           {SDLK_a, "A"},           {SDLK_z, "Z"},        {SDLK_w, "W"},
  };
  for (auto [key, name] : cases) EXPECT_EQ(KeyName(key), name) << name;
}

TEST(KeyNames, OtherKeysAreIgnored) {
  for (SDL_Keycode k : {SDLK_F1, SDLK_LSHIFT, SDLK_1, SDLK_TAB, SDLK_UNKNOWN}) EXPECT_EQ(KeyName(k), "") << k;
}

}  // namespace
}  // namespace sky::desktop
