/*
 * Keeps the options screen's working copy of the options and changes it from keyboard, pad and
 * click input. Handle moves the selection or calls Press and Step, and Click selects a cell and
 * calls Press. On an action line Press starts a wait, during which Handle passes events to Capture
 * until a key or button is taken, refused or cancelled. Lines gives the texts, and OptionsLayout
 * supplies one set of rectangles for drawing and for finding the cell under a point.
 */
#include "app/desktop/OptionsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace sky::desktop {

namespace {

// The value lines after the actions, in order, then the line that closes the screen.
enum ValueLine {
  // The order must match the push_back calls in Lines(): Step and Press find the entry as line_ -
  // kActionCount.
  DeadZone,
  Fullscreen,
  Vsync,
  FrameCap,
  Shadows,
  AntiAliasing,
  CameraDistance,
  FieldOfView,
  Back,
  kValueLines
};

std::string Fixed(float v, const char* format) {
  char s[32];
  std::snprintf(s, sizeof s, format, double(v));
  return s;
}

std::string OnOff(bool b) { return b ? "ON" : "OFF"; }

float Stepped(float v, float step, float lo, float hi, int dir) {
  // Snaps to a multiple of the step before clamping: 0.17 with step 0.05 goes up to 0.20 and down
  // to 0.10, and 0.5 stays at a limit of 0.5.
  return std::clamp(std::round((v + step * float(dir)) / step) * step, lo, hi);
}

}  // namespace

void OptionsScreen::Open(const Options& current) {
  options_ = current;
  open_ = true;
  line_ = cell_ = 0;
  wait_ = Wait::None;
}

int OptionsScreen::LineCount() const { return kActionCount + kValueLines; }

std::vector<OptionsScreen::Line> OptionsScreen::Lines() const {
  std::vector<Line> out;
  const Bindings& b = options_.bindings;
  for (int i = 0; i < kActionCount; ++i) {
    Action a = Action(i);
    auto key = [&](int s) { return b.Key(a, s) == SDLK_UNKNOWN ? std::string("-") : KeyText(b.Key(a, s)); };
    std::string pad = PadText(b.Pad(a));
    // Cells 0 and 1 are the key slots and cell 2 the pad, the numbering Press and Capture count
    // on.
    out.push_back({ActionLabel(a), {key(0), key(1), pad.empty() ? "-" : "pad " + pad}});
  }
  const Options& o = options_;
  const char* shadows = o.quality.shadows == ShadowQuality::Off   ? "OFF"
                        : o.quality.shadows == ShadowQuality::Low ? "LOW"
                                                                  : "HIGH";
  out.push_back({"Pad dead zone", {Fixed(o.padDeadZone * 100, "%.0f%%")}});
  out.push_back({"Full screen (F11)", {OnOff(o.fullscreen)}});
  out.push_back({"Vsync", {OnOff(o.vsync)}});
  out.push_back({"Frame cap", {o.frameCap ? std::to_string(o.frameCap) + " fps" : "NONE"}});
  out.push_back({"Shadows", {shadows}});
  out.push_back({"Anti-aliasing (next start)", {o.quality.msaaSamples ? "4x" : "OFF"}});
  out.push_back({"Camera distance", {Fixed(o.cameraDistance, "%.1f m")}});
  out.push_back({"Field of view", {Fixed(o.fieldOfView, "%.0f deg")}});
  out.push_back({"", {"BACK"}});
  return out;
}

std::string OptionsScreen::Prompt() const {
  if (wait_ == Wait::None) return {};
  std::string label = ActionLabel(Action(line_));
  return wait_ == Wait::Key ? "Press a key for " + label + " (Escape: no change)"
                            : "Press a pad button for " + label + " (Escape: no change)";
}

void OptionsScreen::Handle(const SDL_Event& ev) {
  if (!open_) return;
  // During a wait the arrows and Return are candidates for the binding, so they must not move the
  // selection.
  if (wait_ != Wait::None) return Capture(ev);
  int key = ev.type == SDL_KEYDOWN ? ev.key.keysym.sym : SDLK_UNKNOWN;
  // Held, the arrows keep moving and stepping; nothing else repeats.
  if (ev.type == SDL_KEYDOWN && ev.key.repeat && key != SDLK_UP && key != SDLK_DOWN && key != SDLK_LEFT &&
      key != SDLK_RIGHT)
    return;
  int pad = ev.type == SDL_CONTROLLERBUTTONDOWN ? int(ev.cbutton.button) : int(SDL_CONTROLLER_BUTTON_INVALID);
  int cells = ActionLine() ? 3 : 1;
  if (key == SDLK_UP || pad == SDL_CONTROLLER_BUTTON_DPAD_UP)
    line_ = (line_ + LineCount() - 1) % LineCount();
  else if (key == SDLK_DOWN || key == SDLK_TAB || pad == SDL_CONTROLLER_BUTTON_DPAD_DOWN)
    line_ = (line_ + 1) % LineCount();
  else if (key == SDLK_LEFT || pad == SDL_CONTROLLER_BUTTON_DPAD_LEFT)
    ActionLine() ? void(cell_ = std::max(0, cell_ - 1)) : Step(-1);
  else if (key == SDLK_RIGHT || pad == SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
    ActionLine() ? void(cell_ = std::min(cells - 1, cell_ + 1)) : Step(1);
  else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || pad == SDL_CONTROLLER_BUTTON_A)
    Press();
  else if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || pad == SDL_CONTROLLER_BUTTON_B) {
    open_ = false;
    changed_ = true;
  }
  if (!ActionLine()) cell_ = 0;
}

void OptionsScreen::Click(int line, int cell) {
  // A miss from OptionsCellAt, line -1, is turned away here, and a click cannot change line_ while
  // Capture needs it.
  if (!open_ || wait_ != Wait::None || line < 0 || line >= LineCount()) return;
  line_ = line;
  cell_ = ActionLine() ? std::clamp(cell, 0, 2) : 0;
  Press();
}

void OptionsScreen::Press() {
  if (ActionLine()) {
    wait_ = cell_ == 2 ? Wait::Pad : Wait::Key;
    return;
  }
  if (line_ - kActionCount == Back) {
    open_ = false;
    changed_ = true;
    return;
  }
  Step(1);
}

void OptionsScreen::Step(int dir) {
  Options& o = options_;
  switch (line_ - kActionCount) {
    case DeadZone: o.padDeadZone = Stepped(o.padDeadZone, 0.05f, 0, 0.5f, dir); break;
    case Fullscreen: o.fullscreen = !o.fullscreen; break;
    case Vsync: o.vsync = !o.vsync; break;
    case FrameCap: {
      const int n = int(std::size(kFrameCaps));
      int at = int(std::find(std::begin(kFrameCaps), std::end(kFrameCaps), o.frameCap) - std::begin(kFrameCaps));
      // The inner remainder can be negative: from 30 at index 0, a step left gives -1, then 5, the
      // entry 0 for no cap.
      o.frameCap = kFrameCaps[((at + dir) % n + n) % n];
      break;
    }
    case Shadows: o.quality.shadows = ShadowQuality((int(o.quality.shadows) + 3 + dir) % 3); break;
    case AntiAliasing: o.quality.msaaSamples = o.quality.msaaSamples ? 0 : 4; break;
    case CameraDistance: o.cameraDistance = Stepped(o.cameraDistance, 0.5f, 5, 16, dir); break;
    case FieldOfView: o.fieldOfView = Stepped(o.fieldOfView, 5, 45, 90, dir); break;
    // Back has nothing to step, so it returns without setting changed_.
    default: return;
  }
  changed_ = true;
}

void OptionsScreen::Capture(const SDL_Event& ev) {
  Action a = Action(line_);
  // Escape ends either wait. Button B cancels only a wait for a key, since in a wait for a button
  // it is a possible choice.
  bool cancel =
      (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) ||
      (wait_ == Wait::Key && ev.type == SDL_CONTROLLERBUTTONDOWN && ev.cbutton.button == SDL_CONTROLLER_BUTTON_B);
  if (cancel) {
    wait_ = Wait::None;
    return;
  }
  std::string refused;
  // Repeats are ignored, so Return still held from starting the wait does not bind itself.
  if (wait_ == Wait::Key && ev.type == SDL_KEYDOWN && !ev.key.repeat) {
    SDL_Keycode k = ev.key.keysym.sym;
    refused = KeyConflict(options_.bindings, a, cell_, k);
    if (refused.empty()) options_.bindings.Key(a, cell_) = k;
  } else if (wait_ == Wait::Pad && ev.type == SDL_CONTROLLERBUTTONDOWN) {
    auto b = SDL_GameControllerButton(ev.cbutton.button);
    refused = PadConflict(options_.bindings, a, b);
    if (refused.empty()) options_.bindings.Pad(a) = b;
  } else {
    return;  // still waiting: a key up, a pad button while a key is asked for, ...
  }
  // A refusal ends the wait as well; the reason goes to messages_ and the binding stays as it was.
  wait_ = Wait::None;
  if (!refused.empty())
    messages_.push_back(refused + ": not changed");
  else
    changed_ = true;
}

namespace {
// Units of the 1920 by 1080 canvas, y upwards. Row i starts at 930 - 44 * (i + 1): row 18 at 94,
// just above the prompt's top edge at 80, so a twentieth line would run into the prompt.
constexpr float kLineHeight = 44, kTop = 930, kLeft = 280, kCellsLeft = 840, kCellsWidth = 800;
}  // namespace

OptionsLayout LayOutOptions(int width, int height) {
  OptionsLayout l;
  l.map = CanvasMapping::Fit({1920, 1080}, width, height);
  l.panel = l.map.ToWindow({240, 20, 1440, 1040});
  l.title = l.map.ToWindow({240, 950, 1440, 100});
  l.prompt = l.map.ToWindow({240, 30, 1440, 50});
  return l;
}

Rect OptionsLayout::Label(int line) const {
  return map.ToWindow({kLeft, kTop - kLineHeight * float(line + 1), kCellsLeft - kLeft - 20, kLineHeight - 6});
}

Rect OptionsLayout::Cell(int line, int cell, int cells) const {
  // Three cells get about 266.7 units each, a single one 800; the last 12 of each are the gap to
  // the next.
  float w = kCellsWidth / float(cells);
  return map.ToWindow({kCellsLeft + w * float(cell), kTop - kLineHeight * float(line + 1), w - 12, kLineHeight - 6});
}

std::pair<int, int> OptionsCellAt(const OptionsLayout& layout, const std::vector<OptionsScreen::Line>& lines, float x,
                                  float y) {
  // `y` counts down from the top, while the cells count up from the bottom. Points in the gaps
  // between cells match nothing.
  float gy = float(layout.map.windowHeight) - y;
  for (int i = 0; i < int(lines.size()); ++i) {
    int cells = int(lines[size_t(i)].cells.size());
    for (int c = 0; c < cells; ++c) {
      Rect r = layout.Cell(i, c, cells);
      if (x >= r.x && x <= r.x + r.width && gy >= r.y && gy <= r.y + r.height) return {i, c};
    }
  }
  return {-1, -1};
}

}  // namespace sky::desktop
