#include "CoreTestSupport.h"
#include "engine/core/CoreTypes.h"

namespace skytest {
namespace {

using Time = CoreTest;

class TimeWithProbe : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartA([&](sky::Engine&, sky::Scene& s) { probe = AddProbe(Root(s, "Clock"), "clock"); });
  }
  Probe* probe = nullptr;
};

struct ScaleCase {
  float scale;
  int fixedSteps;  // over one real second at 60 frames per second
};

class FixedStepsPerSecond : public TimeWithProbe, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(FixedStepsPerSecond, FollowTheTimeScale) {
  engine->timeScale = GetParam().scale;
  // 60 frames of 16,666,667 ns come to 20 ns over a second, so the 50th step is complete at scale
  // 1. Updates stay at 60 whatever the scale, even at 0.
  Frames(60);
  EXPECT_EQ(probe->fixedUpdates, GetParam().fixedSteps);
  EXPECT_EQ(probe->updates, 60);
}

INSTANTIATE_TEST_SUITE_P(Scales, FixedStepsPerSecond,
                         ::testing::Values(ScaleCase{1.f, 50}, ScaleCase{2.f, 100}, ScaleCase{0.5f, 25},
                                           ScaleCase{0.f, 0}));

TEST_F(TimeWithProbe, FixedStepsSeeTheFixedDeltaAndClock) {
  std::vector<float> fixedDt, frameDt;
  std::vector<int64_t> fixedClock;
  probe->onFixed = [&](Probe&) {
    fixedDt.push_back(sky::Time::deltaTime());
    fixedClock.push_back(engine->TimeNs());
  };
  probe->onUpdate = [&](Probe&) { frameDt.push_back(sky::Time::deltaTime()); };
  engine->timeScale = 0.5f;
  // Six frames of 20 ms at half speed give 60 ms of game time, hence three fixed steps. Inside a
  // step, deltaTime is the 20 ms step and the clock reads that step's own time; in Update,
  // deltaTime is the scaled 10 ms.
  Frames(6, 20'000'000);
  ASSERT_EQ(fixedDt.size(), 3u);
  for (float d : fixedDt) EXPECT_EQ(d, 0.02f);
  EXPECT_EQ(fixedClock, (std::vector<int64_t>{20'000'000, 40'000'000, 60'000'000}));
  for (float d : frameDt) EXPECT_EQ(d, 0.01f);
  EXPECT_EQ(sky::Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(sky::Time::unscaledDeltaTime(), 0.02f);
  EXPECT_EQ(engine->TimeNs(), 60'000'000);
  EXPECT_EQ(engine->UnscaledTimeNs(), 120'000'000);
}

TEST_F(TimeWithProbe, AccumulatorKeepsTheRemainder) {
  std::vector<int> after;
  for (int k = 0; k < 6; ++k) {
    engine->Tick(15'000'000);
    after.push_back(probe->fixedUpdates);
  }
  // 15, 30, 45, 60, 75, 90 ms
  EXPECT_EQ(after, (std::vector<int>{0, 1, 2, 3, 3, 4}));
}

TEST_F(TimeWithProbe, LongFrameFeedsAtMostAThirdOfASecondToFixedSteps) {
  engine->Tick(1'000'000'000);
  // Of the full second, 333.3 ms reach the accumulator: 16 steps use 320. The game clock is not
  // capped and moves the whole second.
  EXPECT_EQ(probe->fixedUpdates, 16);
  EXPECT_EQ(engine->TimeNs(), 1'000'000'000);
  // 13.3 ms carried over: 7 ms more completes the 17th step.
  engine->Tick(7'000'000);
  EXPECT_EQ(probe->fixedUpdates, 17);
}

TEST_F(TimeWithProbe, HaltSetInsideAFixedStepStopsTheNextOneAndKeepsTheRest) {
  probe->onFixed = [](Probe&) { sky::Time::SetTimeScale(0); };
  engine->Tick(100'000'000);
  EXPECT_EQ(probe->fixedUpdates, 1);
  // Without this the first resumed step would halt time again.
  probe->onFixed = nullptr;
  Frames(3);
  EXPECT_EQ(probe->fixedUpdates, 1);
  EXPECT_EQ(engine->TimeNs(), 100'000'000);
  // The 80 ms left over run once time flows again.
  sky::Time::SetTimeScale(1);
  // A frame of zero length adds nothing, so the four new steps come from the remainder alone.
  engine->Tick(0);
  EXPECT_EQ(probe->fixedUpdates, 5);
}

TEST_F(Time, NegativeTimeScaleIsClampedByTheFacade) {
  StartA([](sky::Engine&, sky::Scene&) {});
  sky::Time::SetTimeScale(-3);
  EXPECT_EQ(sky::Time::timeScale(), 0.f);
  Frames(2);
  EXPECT_EQ(engine->TimeNs(), 0);
  EXPECT_EQ(engine->UnscaledTimeNs(), 2 * kFrame);
}

// Scripts and tools reach the scale by name; with no engine running that is a reported error,
// not a dereference of nothing.
TEST(TimeScaleByName, FollowsTheRunningEngineAndRefusesWithoutOne) {
  static const bool registered = [] {
    sky::RegisterCoreTypes(sky::Registry::Get());
    return true;
  }();
  (void)registered;
  const sky::StaticField* scale = sky::Registry::Get().FindStatic("Time.timeScale");
  ASSERT_NE(scale, nullptr);
  ASSERT_EQ(sky::Engine::Current(), nullptr);
  EXPECT_THROW(scale->get(), sky::FieldError);
  EXPECT_THROW(scale->set(sky::Value::Float(0)), sky::FieldError);
  {
    sky::Engine engine;
    EXPECT_TRUE(scale->set(sky::Value::Float(2)));
    EXPECT_EQ(engine.timeScale, 2.f);
    EXPECT_EQ(scale->get().AsDouble(), 2.0);
    EXPECT_FALSE(scale->set(sky::Value::Float(-1)));
    EXPECT_FALSE(scale->set(sky::Value::Str("fast")));
    EXPECT_EQ(engine.timeScale, 2.f);
  }
  EXPECT_THROW(scale->get(), sky::FieldError);
}

}  // namespace
}  // namespace skytest

namespace skytest {
namespace {

// A replay's frame source: each front-end tick runs the frames it names, in order and whole,
// with the measured time handed to it; naming none runs the measured frame; cleared by a frame,
// it is asked no more.
TEST_F(TimeWithProbe, AFrameSourceRunsTheFramesItNames) {
  std::vector<int64_t> seen;
  std::vector<std::pair<int64_t, int>> asked;
  probe->onUpdate = [&](Probe&) { seen.push_back(engine->UnscaledDeltaNs()); };
  std::vector<int64_t> plan = {20'000'000, 0, 40'000'000};
  engine->frameSource = [&](int64_t measured, int index) -> std::optional<int64_t> {
    asked.emplace_back(measured, index);
    if (size_t(index) < plan.size()) return plan[size_t(index)];
    return std::nullopt;
  };
  engine->Tick(16'000'000);
  EXPECT_EQ(seen, (std::vector<int64_t>{20'000'000, 0, 40'000'000}));
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[3], (std::pair<int64_t, int>{16'000'000, 3}));
  EXPECT_EQ(probe->fixedUpdates, 3);  // 20 ms, nothing, 40 ms
  EXPECT_EQ(engine->UnscaledTimeNs(), 60'000'000);

  plan.clear();
  seen.clear();
  engine->Tick(16'000'000);
  EXPECT_EQ(seen, (std::vector<int64_t>{16'000'000}));

  // Cleared by the first frame it names: the second is never asked for.
  plan = {5'000'000, 5'000'000};
  seen.clear();
  probe->onUpdate = [&](Probe&) {
    seen.push_back(engine->UnscaledDeltaNs());
    engine->frameSource = nullptr;
  };
  engine->Tick(16'000'000);
  EXPECT_EQ(seen, (std::vector<int64_t>{5'000'000}));
}

TEST_F(TimeWithProbe, TheAccumulatorCanBeReadAndSetForAReplay) {
  engine->Tick(30'000'000);
  EXPECT_EQ(engine->AccumulatorNs(), 10'000'000);
  engine->SetAccumulatorNs(19'000'000);
  engine->Tick(1'000'000);
  EXPECT_EQ(probe->fixedUpdates, 2);
  EXPECT_EQ(engine->AccumulatorNs(), 0);
  bool inFixed = false;
  probe->onFixed = [&](Probe&) { inFixed = engine->InFixedStep(); };
  engine->Tick(20'000'000);
  EXPECT_TRUE(inFixed);
  EXPECT_FALSE(engine->InFixedStep());
}

}  // namespace
}  // namespace skytest
