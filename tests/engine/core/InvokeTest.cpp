/*
 * Checks delayed calls made by operation name with Invoke. The fixture makes two probes, a and b,
 * and the tests queue calls on them, run frames of 10 ms and read the log. Due times are measured
 * in scaled time, and calls that fall due run after Update and routines but before LateUpdate.
 */
#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;

class Delayed : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartA([&](sky::Engine&, sky::Scene& s) {
      a = AddProbe(Root(s, "A"), "a");
      b = AddProbe(Root(s, "B"), "b");
    });
    log.clear();
  }
  // Frame numbers at which `line` was logged, with 10 ms frames.
  std::vector<int> RunAndRecord(int frames, const std::string& line) {
    std::vector<int> at;
    for (int f = 1; f <= frames; ++f) {
      // Only lines added by this tick are scanned, so each match belongs to frame f. A line logged
      // twice in one frame is recorded twice.
      size_t before = log.size();
      engine->Tick(10'000'000);
      for (size_t k = before; k < log.size(); ++k)
        if (log[k] == line) at.push_back(f);
    }
    return at;
  }
  Probe *a = nullptr, *b = nullptr;
};

TEST_F(Delayed, RunByNameInDueOrderAfterScaledTime) {
  a->Invoke("Ping", 0.05);
  b->Invoke("Pong", 0.03);
  a->Invoke("Pong", 0.03);  // same due time: the order they were asked for
  b->Invoke("Ping", 0.02);
  // Six frames make 60 ms, enough to pass the latest due time of 50 ms.
  Frames(6, 10'000'000);
  Log calls;
  for (auto& l : log)
    if (l.find(".P") != std::string::npos) calls.push_back(l);
  EXPECT_EQ(calls, (Log{"b.Ping", "b.Pong", "a.Pong", "a.Ping"}));
}

TEST_F(Delayed, DueTimeFollowsTheTimeScale) {
  engine->timeScale = 2;
  a->Invoke("Ping", 0.1);
  // At scale 2 a 10 ms frame adds 0.02 s, so 0.1 s is reached in frame 5.
  EXPECT_EQ(RunAndRecord(8, "a.Ping"), (std::vector<int>{5}));
  engine->timeScale = 0;
  a->Invoke("Ping", 0.01);
  // Scaled time stands still, so the call stays pending instead of being lost.
  EXPECT_TRUE(RunAndRecord(10, "a.Ping").empty());
  engine->timeScale = 1;
  // Frames are counted from 1 again: the first 0.01 s step reaches the due time.
  EXPECT_EQ(RunAndRecord(3, "a.Ping"), (std::vector<int>{1}));
}

TEST_F(Delayed, RunAfterRoutinesAndBeforeLateUpdate) {
  a->logFrames = true;
  a->Invoke("Ping", 0.01);
  a->StartCoroutine([]() -> sky::Routine {
    // The condition holds at once, yet the routine resumes only in its own step after Update.
    co_await sky::WaitUntil([] { return true; });
    Note("routine");
  }());
  engine->Tick(10'000'000);
  EXPECT_EQ(log, (Log{"a.Start", "b.Start", "a.Update", "routine", "a.Ping", "a.LateUpdate"}));
}

TEST_F(Delayed, UnknownNameDoesNothing) {
  a->Invoke("NoSuchOperation", 0.01);
  Frames(3, 10'000'000);
  EXPECT_FALSE(AnyContains(log, "NoSuchOperation"));
  EXPECT_EQ(a->updates, 3);
}

TEST_F(Delayed, OperationThatNeedsAnArgumentDoesNotBreakTheFrame) {
  a->Invoke("SetSpeed", 0.01);
  b->Invoke("Ping", 0.01);
  EXPECT_NO_THROW(Frames(2, 10'000'000));
  EXPECT_TRUE(Has(log, "b.Ping"));
  EXPECT_EQ(b->lateUpdates, 2);
  // The failed call is reported in the engine's log, and b's call still runs.
  EXPECT_TRUE(AnyContains(engineLog, "SetSpeed"));
}

TEST_F(Delayed, KeepRunningWhileTheObjectIsInactive) {
  a->Invoke("Ping", 0.03);
  a->gameObject()->SetActive(false);
  Frames(4, 10'000'000);
  EXPECT_TRUE(Has(log, "a.Ping"));
}

TEST_F(Delayed, DroppedWhenTheComponentIsDestroyed) {
  a->Invoke("Ping", 0.03);
  b->Invoke("Ping", 0.03);
  b->Invoke("Pong", 0.03);
  // Covers both ways a component can go: a with its whole object, b alone while its object lives
  // on.
  engine->Destroy(a->gameObject());
  engine->Destroy(b);
  Frames(5, 10'000'000);
  EXPECT_FALSE(Has(log, "a.Ping"));
  EXPECT_FALSE(Has(log, "b.Ping"));
  EXPECT_FALSE(Has(log, "b.Pong"));
}

TEST_F(Delayed, CancelInvokeDropsOnlyThatComponentsCalls) {
  a->Invoke("Ping", 0.02);
  b->Invoke("Ping", 0.02);
  a->CancelInvoke();
  Frames(3, 10'000'000);
  EXPECT_FALSE(Has(log, "a.Ping"));
  EXPECT_TRUE(Has(log, "b.Ping"));
}

}  // namespace
}  // namespace skytest
