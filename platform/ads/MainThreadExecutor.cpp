// MainThreadExecutor: swap the queue out under the lock, run it outside the lock.
#include "MainThreadExecutor.h"

#include <iterator>
#include <utility>

namespace sky::ads {

void MainThreadExecutor::RunOnMainThread(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

std::size_t MainThreadExecutor::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  std::size_t ran = 0;
  try {
    for (; ran < batch.size(); ++ran) batch[ran]();
  } catch (...) {
    // Put back what did not run, ahead of anything posted meanwhile, so nothing is lost.
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran) + 1),
                  std::make_move_iterator(batch.end()));
    throw;
  }
  return ran;
}

std::size_t MainThreadExecutor::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace sky::ads
