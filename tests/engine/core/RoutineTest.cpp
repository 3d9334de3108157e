#include <cctype>

#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;
using sky::Routine;

// Logs "<tag><n>" at the start and after every wait, forever.
Routine Ticker(std::string tag) {
  for (int n = 0;; ++n) {
    Note(tag + std::to_string(n));
    co_await sky::NextFrame();
  }
}

class Routines : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartA([&](sky::Engine&, sky::Scene& s) {
      obj = Root(s, "Obj");
      p = AddProbe(obj, "p", true);
      kid = Kid(obj, "Kid");
      pk = AddProbe(kid, "k");
      other = AddProbe(Root(s, "Other"), "o");
    });
    log.clear();
  }
  // The log without Start and FixedUpdate lines, which depend on the frame length.
  Log Lines() const {
    Log out;
    for (auto& l : log)
      if (!EndsWith(l, ".Start") && !EndsWith(l, ".FixedUpdate")) out.push_back(l);
    return out;
  }
  static bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  // Lines of Ticker("k").
  bool TickerRan(const std::string& tag) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) {
      return l.size() > tag.size() && l.compare(0, tag.size(), tag) == 0 && std::isdigit((unsigned char)l[tag.size()]);
    });
  }
  GameObject *obj = nullptr, *kid = nullptr;
  Probe *p = nullptr, *pk = nullptr, *other = nullptr;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
  p->StartCoroutine([]() -> Routine {
    Note("before");
    co_await sky::NextFrame();
    Note("after");
  }());
  EXPECT_EQ(log, (Log{"before"}));
  EXPECT_EQ(engine->RoutineCount(), 1u);
  // Started between frames, as a tap or a scenario line is: the coming frame is that
  // routine's own, so a frame is drawn before it goes on.
  Frames(1);
  EXPECT_FALSE(Has(log, "after"));
  Frames(1);
  EXPECT_TRUE(Has(log, "after"));
  Frames(1);
  EXPECT_EQ(engine->RoutineCount(), 0u);
}

TEST_F(Routines, NextFrameAndEndOfFrameResumeInTheirPhases) {
  p->onUpdate = [](Probe& self) {
    if (self.updates != 1) return;
    self.StartCoroutine([]() -> Routine {
      Note("r.begin");
      co_await sky::EndOfFrame();
      Note("r.endOfFrame");
      co_await sky::NextFrame();
      Note("r.nextFrame");
      co_await sky::EndOfFrame();
      Note("r.endOfFrame2");
    }());
  };
  Frames(2);
  EXPECT_EQ(Lines(), (Log{"p.Update", "r.begin", "p.LateUpdate", "r.endOfFrame", "p.Update", "r.nextFrame",
                          "p.LateUpdate", "r.endOfFrame2"}));
}

TEST_F(Routines, WaitUntilResumesInTheFirstRoutinePhaseItHolds) {
  bool go = false;
  p->StartCoroutine([](bool* flag) -> Routine {
    co_await sky::WaitUntil([flag] { return *flag; });
    Note("released");
  }(&go));
  Frames(3);
  EXPECT_FALSE(Has(log, "released"));
  p->onUpdate = [&](Probe& self) {
    if (self.updates == 5) go = true;
  };
  Frames(1);
  log.clear();
  Frames(1);
  EXPECT_EQ(Lines(), (Log{"p.Update", "released", "p.LateUpdate"}));
}

TEST_F(Routines, ResumeInTheOrderTheyWereStarted) {
  // Started against scene order: the kid's first, the root's last.
  other->StartCoroutine(Ticker("o"));
  pk->StartCoroutine(Ticker("k"));
  p->StartCoroutine(Ticker("p"));
  p->logFrames = false;
  log.clear();
  Frames(3);
  EXPECT_EQ(Lines(), (Log{"o1", "k1", "p1", "o2", "k2", "p2"}));
}

TEST_F(Routines, StartedOnAnInactiveObjectDoesNotRunAndIsLogged) {
  obj->SetActive(false);
  log.clear();
  pk->StartCoroutine(Ticker("k"));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine->RoutineCount(), 0u);
  ASSERT_EQ(engineLog.size(), 1u);
  EXPECT_NE(engineLog[0].find("'Kid'"), std::string::npos) << engineLog[0];
  obj->SetActive(true);
  Frames(2);
  EXPECT_FALSE(TickerRan("k"));
}

enum class Stop { DeactivateOwner, DeactivateParent, DestroyOwnerObject, DestroyComponent, StopAll };

class RoutineEnds : public Routines, public ::testing::WithParamInterface<Stop> {};

TEST_P(RoutineEnds, WithItsOwner) {
  pk->StartCoroutine(Ticker("k"));
  other->StartCoroutine(Ticker("o"));
  Frames(1);
  sky::Ref<GameObject> kidRef(kid);
  switch (GetParam()) {
    case Stop::DeactivateOwner: kid->SetActive(false); break;
    case Stop::DeactivateParent: obj->SetActive(false); break;
    case Stop::DestroyOwnerObject: engine->Destroy(kid); break;
    case Stop::DestroyComponent: engine->Destroy(pk); break;
    case Stop::StopAll: pk->StopAllCoroutines(); break;
  }
  EXPECT_EQ(engine->RoutineCount(), 1u);
  log.clear();
  Frames(2);
  // Coming back does not bring the routine back.
  if (kidRef) {
    kid->SetActive(true);
    obj->SetActive(true);
  }
  Frames(3);
  EXPECT_FALSE(TickerRan("k"));
  EXPECT_TRUE(Has(log, "o5"));
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineEnds,
                         ::testing::Values(Stop::DeactivateOwner, Stop::DeactivateParent, Stop::DestroyOwnerObject,
                                           Stop::DestroyComponent, Stop::StopAll));

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsThere) {
  pk->StartCoroutine([](GameObject* self) -> Routine {
    co_await sky::NextFrame();
    self->SetActive(false);
    Note("rest of step");  // runs to the next wait, then the routine is gone
    co_await sky::NextFrame();
    Note("never");
  }(kid));
  Frames(2);
  EXPECT_EQ(IndexOf(log, "k.OnDisable") + 1, IndexOf(log, "rest of step"));
  kid->SetActive(true);
  Frames(3);
  EXPECT_FALSE(Has(log, "never"));
  EXPECT_EQ(engine->RoutineCount(), 0u);
}

TEST_F(Routines, RoutineThatDestroysItsOwnObjectEndsThere) {
  pk->StartCoroutine([](GameObject* self) -> Routine {
    co_await sky::NextFrame();
    sky::Destroy(self);
    co_await sky::NextFrame();
    Note("never");
  }(kid));
  Frames(3);
  EXPECT_TRUE(Has(log, "k.~"));
  EXPECT_FALSE(Has(log, "never"));
}

TEST_F(Routines, RoutineStartedFromARoutineWaitsItsOwnTurn) {
  p->StartCoroutine([](Probe* owner) -> Routine {
    co_await sky::NextFrame();
    owner->StartCoroutine(Ticker("inner"));
    Note("outer");
  }(other));
  p->logFrames = false;
  log.clear();
  Frames(3);
  EXPECT_EQ(Lines(), (Log{"inner0", "outer", "inner1"}));
}

// A wait of t started at clock c ends in the routine phase of the first frame whose clock is
// at least c + t; the next wait counts from that frame.
struct WaitCase {
  const char* name;
  int64_t frameNs;
  float timeScale;
  bool realtime;
  double seconds;
  std::vector<int> resumeFrames;  // frames whose routine phase resumes, for consecutive waits
};

class WaitRule : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitRule, EndsAtTheFirstFrameAtOrPastTheTarget) {
  const WaitCase& w = GetParam();
  engine->timeScale = w.timeScale;
  std::vector<int> resumed;
  size_t waits = w.resumeFrames.size();
  // Started in frame 1's Update: the clock is then one frame in.
  p->onUpdate = [&](Probe& self) {
    if (self.updates != 1) return;
    self.StartCoroutine([](sky::Engine* e, const WaitCase* c, std::vector<int>* out, size_t n) -> Routine {
      for (size_t k = 0; k < n; ++k) {
        if (c->realtime)
          co_await sky::WaitForSecondsRealtime(c->seconds);
        else
          co_await sky::WaitForSeconds(c->seconds);
        out->push_back(int(e->FrameCount()));
      }
    }(engine.get(), &w, &resumed, waits));
  };
  Frames(w.resumeFrames.back() + 5, w.frameNs);
  EXPECT_EQ(resumed, w.resumeFrames);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitRule,
                         ::testing::Values(
                             // c = 16.67 ms, target 66.67 ms: frame 4 (66.67 ms + 1 ns), then 116.67 ms: frame 7.
                             WaitCase{"sixtieths", kFrame, 1.f, false, 0.05, {4, 7}},
                             // Landing exactly on the target counts.
                             WaitCase{"exact", 10'000'000, 1.f, false, 0.05, {6, 11, 16}},
                             // A wait shorter than a frame still ends in a later frame.
                             WaitCase{"short", 30'000'000, 1.f, false, 0.01, {2, 3}},
                             // Scaled clock at 2x: c = 20 ms, target 70 ms: frame 4 (80 ms).
                             WaitCase{"doubleSpeed", 10'000'000, 2.f, false, 0.05, {4, 7}},
                             // Real time ignores the scale.
                             WaitCase{"realtimeDoubleSpeed", 10'000'000, 2.f, true, 0.05, {6, 11}},
                             WaitCase{"realtimeHalted", 10'000'000, 0.f, true, 0.05, {6}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Routines, ScaledWaitStallsWhileTimeIsHalted) {
  engine->timeScale = 0;
  bool done = false;
  p->StartCoroutine([](bool* flag) -> Routine {
    co_await sky::WaitForSeconds(0.1);
    *flag = true;
  }(&done));
  Frames(120);
  EXPECT_FALSE(done);
  engine->timeScale = 1;
  Frames(5);
  EXPECT_FALSE(done);  // 83.3 ms
  Frames(1);           // 100.000002 ms
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace skytest
