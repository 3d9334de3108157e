#include "app/desktop/Toasts.h"

#include <algorithm>

namespace sky::desktop {

std::string Toasts::OneLine(const std::string& text) {
  // Up to the first line break, and at most kMaxChars characters (UTF-8 sequences kept whole).
  const size_t end = std::min(text.find_first_of("\r\n"), text.size());
  size_t at = 0, chars = 0;
  while (at < end && chars < kMaxChars) {
    ++at;
    while (at < end && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    ++chars;
  }
  if (at == text.size()) return text;
  std::string cut = text.substr(0, at);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + "\u2026";
}

void Toasts::Push(std::string text) {
  // A reminder title of 200 kB must not draw a wall of text over the game.
  text = OneLine(text);
  if (text.empty()) return;
  if (!queue_.empty() && queue_.back() == text) return;
  queue_.push_back(std::move(text));
  // Drop the oldest waiting ones, never the one on screen.
  while (queue_.size() > kMaxQueued) queue_.erase(queue_.begin() + 1);
}

void Toasts::Update(double realSeconds) {
  if (queue_.empty()) return;
  shown_ += std::max(0.0, realSeconds);
  if (shown_ < kSeconds) return;
  queue_.pop_front();
  shown_ = 0;
}

double Toasts::Alpha() const {
  if (queue_.empty()) return 0;
  double in = shown_ / kFade, out = (kSeconds - shown_) / kFade;
  return std::clamp(std::min(in, out), 0.0, 1.0);
}

}  // namespace sky::desktop
