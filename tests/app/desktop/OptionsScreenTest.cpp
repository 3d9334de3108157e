// The "Controls and display" screen worked by keys and a pad: rebinding takes a free key,
// refuses one another action holds (with a message), value lines step within their range.
#include <gtest/gtest.h>

#include "app/desktop/OptionsScreen.h"

namespace sky::desktop {
namespace {

SDL_Event Key(SDL_Keycode k) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = k;
  return ev;
}

SDL_Event Pad(SDL_GameControllerButton b) {
  SDL_Event ev{};
  ev.type = SDL_CONTROLLERBUTTONDOWN;
  ev.cbutton.button = Uint8(b);
  return ev;
}

class Screen : public ::testing::Test {
 public:
  void SetUp() override { screen.Open(Options{}); }
  void Keys(std::initializer_list<SDL_Keycode> keys) {
    for (SDL_Keycode k : keys) screen.Handle(Key(k));
  }
  OptionsScreen screen;
};

TEST_F(Screen, RebindsAFreeKeyAndRefusesATakenOne) {
  // Brake's second key (S): Down a line, Right a cell, Return, then the new key.
  Keys({SDLK_DOWN, SDLK_RIGHT, SDLK_RETURN});
  EXPECT_NE(screen.Prompt().find("Brake"), std::string::npos) << screen.Prompt();
  Keys({SDLK_BACKSPACE});
  EXPECT_EQ(screen.options().bindings.Key(Action::Brake, 1), SDLK_s);
  std::vector<std::string> said = screen.TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Backspace is already Reset to checkpoint: not changed");
  EXPECT_FALSE(screen.TakeChanged());
  EXPECT_TRUE(screen.Prompt().empty());

  Keys({SDLK_RETURN, SDLK_k});
  EXPECT_EQ(screen.options().bindings.Key(Action::Brake, 1), SDLK_k);
  EXPECT_TRUE(screen.TakeChanged());
  // Escape while waiting keeps the key.
  Keys({SDLK_RETURN, SDLK_ESCAPE});
  EXPECT_EQ(screen.options().bindings.Key(Action::Brake, 1), SDLK_k);
  EXPECT_TRUE(screen.open());
  // The window's own keys are refused too.
  Keys({SDLK_RETURN, SDLK_F11});
  EXPECT_EQ(screen.options().bindings.Key(Action::Brake, 1), SDLK_k);
  EXPECT_EQ(screen.TakeMessages().size(), 1u);
}

TEST_F(Screen, APadAloneRebindsItsButtonsAndLeaves) {
  // Camera's pad cell: eight lines down, two cells right.
  for (int i = 0; i < 8; ++i) screen.Handle(Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  screen.Handle(Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  screen.Handle(Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  screen.Handle(Pad(SDL_CONTROLLER_BUTTON_A));
  screen.Handle(Pad(SDL_CONTROLLER_BUTTON_A));  // A is Rewind's
  EXPECT_EQ(screen.options().bindings.Pad(Action::Camera), SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(screen.TakeMessages(), std::vector<std::string>{"pad a is already Rewind (hold): not changed"});
  screen.Handle(Pad(SDL_CONTROLLER_BUTTON_A));
  screen.Handle(Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
  EXPECT_EQ(screen.options().bindings.Pad(Action::Camera), SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  screen.Handle(Pad(SDL_CONTROLLER_BUTTON_B));
  EXPECT_FALSE(screen.open());
  EXPECT_TRUE(screen.TakeChanged());
}

TEST_F(Screen, ValueLinesStepWithinTheirRanges) {
  // From the first line, Up wraps to BACK; one more Up is the field of view.
  Keys({SDLK_UP, SDLK_UP});
  for (int i = 0; i < 10; ++i) Keys({SDLK_RIGHT});
  EXPECT_FLOAT_EQ(screen.options().fieldOfView, 90.f);
  Keys({SDLK_UP});  // camera distance
  for (int i = 0; i < 30; ++i) Keys({SDLK_LEFT});
  EXPECT_FLOAT_EQ(screen.options().cameraDistance, 5.f);
  Keys({SDLK_UP, SDLK_UP, SDLK_RIGHT});  // shadows: high, then round to off
  EXPECT_EQ(screen.options().quality.shadows, ShadowQuality::Off);
  Keys({SDLK_UP, SDLK_RETURN});  // frame cap 60 -> 120
  EXPECT_EQ(screen.options().frameCap, 120);
  Keys({SDLK_UP, SDLK_RETURN, SDLK_UP, SDLK_RETURN});  // vsync off, full screen on
  EXPECT_FALSE(screen.options().vsync);
  EXPECT_TRUE(screen.options().fullscreen);
  Keys({SDLK_UP});
  for (int i = 0; i < 20; ++i) Keys({SDLK_RIGHT});
  EXPECT_FLOAT_EQ(screen.options().padDeadZone, 0.5f);
}

TEST_F(Screen, AClickOnACellActsOnIt) {
  OptionsLayout layout = LayOutOptions(1280, 720);
  std::vector<OptionsScreen::Line> lines = screen.Lines();
  // Full screen: the second line after the ten actions.
  Rect r = layout.Cell(11, 0, 1);
  auto [line, cell] = OptionsCellAt(layout, lines, r.x + r.width / 2, 720 - (r.y + r.height / 2));
  EXPECT_EQ(line, 11);
  screen.Click(line, cell);
  EXPECT_TRUE(screen.options().fullscreen);
  EXPECT_EQ(OptionsCellAt(layout, lines, 2, 2).first, -1);
}

}  // namespace
}  // namespace sky::desktop
