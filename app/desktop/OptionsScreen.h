// The "Controls and display" screen over the settings panel: one line per driving action with
// its two keys and its pad button, then the pad's dead zone, full screen, vsync, frame cap,
// shadows, anti-aliasing, camera distance and field of view. Keys, the pad and the mouse all
// work it: Up/Down choose a line, Left/Right a cell or a value, Return/A rebinds or steps a
// value, Escape/B leaves. A key or button another action holds is refused with a message.
#pragma once
#include <SDL_events.h>

#include <string>
#include <utility>
#include <vector>

#include "app/desktop/CanvasMap.h"
#include "app/desktop/Options.h"

namespace sky::desktop {

class OptionsScreen {
 public:
  struct Line {
    std::string label;
    std::vector<std::string> cells;
  };

  bool open() const { return open_; }
  void Open(const Options& current);
  // The options as the screen has them now (applied by the window as they change).
  const Options& options() const { return options_; }

  // Keys and pad buttons while open (all of them: the screen is modal). Others are ignored.
  void Handle(const SDL_Event& ev);
  // A click on a cell (from the drawing's layout): selects it and acts as Return would.
  void Click(int line, int cell);

  std::vector<Line> Lines() const;
  int line() const { return line_; }
  int cell() const { return cell_; }
  // "Press a key for Accelerate (Escape: keep W)", or empty when not waiting for one.
  std::string Prompt() const;

  // What to tell the player (a refused binding), once each.
  std::vector<std::string> TakeMessages() { return std::exchange(messages_, {}); }
  // True once after each change of the options, and when the screen closes.
  bool TakeChanged() { return std::exchange(changed_, false); }

 private:
  enum class Wait { None, Key, Pad };
  int LineCount() const;
  bool ActionLine() const { return line_ < kActionCount; }
  void Step(int direction);  // Left/Right or a press on a value line
  void Press();
  void Capture(const SDL_Event& ev);

  Options options_;
  bool open_ = false;
  int line_ = 0, cell_ = 0;
  Wait wait_ = Wait::None;
  std::vector<std::string> messages_;
  bool changed_ = false;
};

// Where the screen's parts sit in a window of w x h (a 1920x1080 canvas fitted inside), for the
// drawing and for clicks alike. Rectangles in window pixels, bottom-left origin.
struct OptionsLayout {
  CanvasMapping map;
  Rect panel, title, prompt;
  Rect Label(int line) const;
  Rect Cell(int line, int cell, int cells) const;
};
OptionsLayout LayOutOptions(int width, int height);
// The line and cell under a window point (top-left origin, as SDL reports); line -1 when none.
std::pair<int, int> OptionsCellAt(const OptionsLayout& layout, const std::vector<OptionsScreen::Line>& lines, float x,
                                  float y);

}  // namespace sky::desktop
