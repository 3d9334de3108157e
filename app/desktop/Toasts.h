// Short messages the window shows over the game, one at a time, for a few real seconds each:
// a reminder that fell due, a copied invitation, a store the game cannot save to.
#pragma once
#include <deque>
#include <string>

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

}  // namespace sky::desktop
