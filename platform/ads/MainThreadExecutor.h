// Queue of work for the main thread: any thread posts, the engine drains once per frame (input phase).
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace sky::ads {

class MainThreadExecutor {
 public:
  // Safe from any thread, including from inside a drained action.
  void RunOnMainThread(std::function<void()> action);
  // Runs, in posting order, everything queued before the call; work posted meanwhile waits for the
  // next drain so a self-reposting action cannot stall the frame. Returns how many ran.
  // If an action throws, the ones after it stay queued and the exception propagates.
  std::size_t Drain();
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace sky::ads
