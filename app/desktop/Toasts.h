// Short messages the window shows over the game, one at a time, for a few real seconds each:
// a reminder that fell due, a copied invitation, a store the game cannot save to.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/CanvasMap.h"

namespace sky::desktop {

class Toasts {
 public:
  static constexpr double kSeconds = 3;     // on screen, fades included
  static constexpr double kFade = 0.25;     // in and out
  static constexpr size_t kMaxQueued = 8;   // a flood keeps the newest
  static constexpr size_t kMaxChars = 160;  // the longest the box holds, wrapped and shrunk to fit

  // `text` cut to its first line and kMaxChars characters, with an ellipsis where it was cut.
  static std::string OneLine(const std::string& text);

  // Queued behind what is showing; the same text twice in a row shows once.
  void Push(std::string text);
  // Advances the one on screen by the frame's real time and moves on when its time is up.
  void Update(double realSeconds);

  // The message on screen, or null.
  const std::string* Current() const { return queue_.empty() ? nullptr : &queue_.front(); }
  // 0..1: how opaque the current message is (fading in, full, fading out).
  double Alpha() const;
  size_t Pending() const { return queue_.size(); }

 private:
  std::deque<std::string> queue_;
  double shown_ = 0;  // seconds the front message has been on screen
};

// The box of the pop-up on screen: everything drawn after the last shade (a see-through image
// over the whole window), in window pixels with a bottom-left origin; none without a shade.
std::optional<Rect> PopupBox(const std::vector<Widget>& widgets, int width, int height);

// Where the toast goes in a width x height window (bottom-left origin): with no pop-up, between
// the menu's title and its main buttons; over a pop-up, in the taller band left above or below
// its box, so none of its texts is covered. Sized as the canvas is (1920 x 1080 fitted inside).
Rect ToastBox(int width, int height, const std::optional<Rect>& popup);

}  // namespace sky::desktop
