/*
 * Replays queued key events in order, so a tap within one frame reports both down and up though
 * the key ends unheld.
 */
#include "Input.h"

namespace sky {

void Input::BeginFrame() {
  pressed_.clear();
  released_.clear();
  for (const auto& e : queued_) {
    if (e.down) {
      if (held_.insert(e.key).second) pressed_.insert(e.key);
    } else if (held_.erase(e.key)) {
      released_.insert(e.key);
    }
  }
  queued_.clear();
}

void Input::Clear() {
  queued_.clear();
  held_.clear();
  pressed_.clear();
  released_.clear();
}

}  // namespace sky
