/*
 * Keeps messages in a queue whose front is on screen; Push adds behind it, Update ages the front
 * and drops it, and Alpha fades it by that age.
 */
#include "app/desktop/Toasts.h"

#include <algorithm>

namespace sky::desktop {

void Toasts::Push(std::string text) {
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
  // At 0.125 s and at 2.875 s the opacity is 0.5.
  double in = shown_ / kFade, out = (kSeconds - shown_) / kFade;
  return std::clamp(std::min(in, out), 0.0, 1.0);
}

}  // namespace sky::desktop
