// Keyboard state per frame: held, pressed this frame, released this frame.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace sky {

class Input {
 public:
  // Front ends queue raw events between frames; the input phase applies them.
  void QueueKey(const std::string& key, bool down) { queued_.push_back({key, down}); }
  void BeginFrame();

  bool GetKey(const std::string& key) const { return held_.count(key) > 0; }
  bool GetKeyDown(const std::string& key) const { return pressed_.count(key) > 0; }
  bool GetKeyUp(const std::string& key) const { return released_.count(key) > 0; }
  void Clear();

 private:
  struct Event {
    std::string key;
    bool down;
  };
  std::vector<Event> queued_;
  std::set<std::string> held_, pressed_, released_;
};

}  // namespace sky
