// Main-thread executor: order, only on drain, posting from other threads, failures.
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ads/MainThreadExecutor.h"

namespace sky::ads {
namespace {

// Posts closures to a MainThreadExecutor and checks when, where and in what order Drain runs them.
// The closures write to local vectors or counters, and those are compared with the number Drain
// returns. The cases go from a single thread to several posters, then to actions that post again
// or throw.
TEST(MainThreadExecutor, RunsNothingUntilDrainedThenAllInPostingOrder) {
  MainThreadExecutor executor;
  std::vector<int> ran;
  for (int i = 0; i < 5; ++i) executor.RunOnMainThread([&ran, i] { ran.push_back(i); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(executor.Pending(), 5u);
  EXPECT_EQ(executor.Drain(), 5u);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(executor.Drain(), 0u);
}

TEST(MainThreadExecutor, KeepsEachPostersOrderAcrossThreadsAndRunsOnTheDrainingThread) {
  MainThreadExecutor executor;
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread::id> ranOn;
  {
    std::vector<std::jthread> posters;
    for (int t = 0; t < kThreads; ++t)
      posters.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i)
          executor.RunOnMainThread([&, t, i] {
            // Neither vector needs a lock, because these closures run only inside Drain and Drain
            // is called only from the test thread.
            seen[t].push_back(i);
            ranOn.push_back(std::this_thread::get_id());
          });
      });
    // Drain concurrently with the posters, as the engine would mid-game.
    for (int i = 0; i < 50; ++i) executor.Drain();
  }
  // The jthreads joined when the block closed, so this call collects whatever the 50 concurrent
  // drains came too early for.
  executor.Drain();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
  }
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadExecutor, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  MainThreadExecutor executor;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    // Posts itself again on each run, so a Drain that went on until the queue was empty would
    // never return.
    executor.RunOnMainThread(again);
  };
  executor.RunOnMainThread(again);
  EXPECT_EQ(executor.Drain(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(executor.Drain(), 1u);
  EXPECT_EQ(runs, 2);
}

TEST(MainThreadExecutor, ThrowingActionLeavesTheRestQueuedInOrder) {
  MainThreadExecutor executor;
  std::vector<int> ran;
  executor.RunOnMainThread([&] { ran.push_back(1); });
  executor.RunOnMainThread([] { throw std::runtime_error("boom"); });
  executor.RunOnMainThread([&] { ran.push_back(3); });
  executor.RunOnMainThread([&] { ran.push_back(4); });
  EXPECT_THROW(executor.Drain(), std::runtime_error);
  EXPECT_EQ(ran, (std::vector<int>{1}));
  // The action that threw has left the queue, so this drain counts only the last two and does not
  // throw again.
  EXPECT_EQ(executor.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace sky::ads
