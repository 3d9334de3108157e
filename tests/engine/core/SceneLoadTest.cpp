/*
 * Checks when in a frame a requested scene load takes effect, how an async load advances and
 * waits, and which objects outlive the swap. The tests begin with scene A running and step the
 * engine frame by frame, mostly loading build index 1, which is B. Probe components write their
 * callbacks to a shared log and count them, so expected logs fix the order and counters fix how
 * often something ran. The log is cleared just before the step under test, because setup and
 * earlier frames write to it too.
 */
#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;

class SceneLoads : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Stored under the scene's name and run when B is loaded, so inB stays null until then.
    builders["B"] = [&](sky::Engine&, sky::Scene& s) { inB = AddProbe(Root(s, "InB"), "b", true); };
    StartA([&](sky::Engine&, sky::Scene& s) { inA = AddProbe(Root(s, "InA"), "a", true); });
  }
  // Loading another scene destroys A's objects, so inA dangles afterwards unless its object was
  // first moved to the surviving scene.
  Probe *inA = nullptr, *inB = nullptr;
};

TEST_F(SceneLoads, LoadSceneReplacesTheActiveSceneAtTheEndOfTheFrame) {
  inA->onUpdate = [](Probe&) { sky::SceneManager::LoadScene(1); };
  log.clear();
  engine->Tick(kFrame);
  // The frame that asks for the load still runs to its end for A, LateUpdate included; only then
  // is A torn down and B woken. B's Start waits for the next frame. There is no FixedUpdate
  // because one frame of about 16.7 ms is short of the 20 ms fixed step.
  EXPECT_EQ(log,
            (Log{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy", "a.~", "b.Awake", "b.OnEnable"}));
  EXPECT_EQ(sky::SceneManager::GetActiveScene()->name(), "B");
  EXPECT_EQ(engine->ActiveScene()->buildIndex(), 1);
  log.clear();
  engine->Tick(kFrame);
  // 33.3 ms in: the first fixed step falls in this frame.
  EXPECT_EQ(log, (Log{"b.Start", "b.FixedUpdate", "b.Update", "b.LateUpdate"}));
}

TEST_F(SceneLoads, ByNameAndUnknownTargets) {
  engine->LoadScene("Nowhere");
  engine->LoadScene(7);
  // A refused async request still returns an operation, which stays at zero progress.
  EXPECT_EQ(engine->LoadSceneAsync(-1)->progress, 0.f);
  Frames(2);
  EXPECT_EQ(engine->ActiveScene()->name(), "A");
  // One entry for each of the three refused requests. This is an ASSERT because the next check
  // indexes the log.
  ASSERT_EQ(engineLog.size(), 3u);
  EXPECT_NE(engineLog[0].find("Nowhere"), std::string::npos);
  // The refused requests must leave nothing pending, or this load would itself be ignored as a
  // second request.
  engine->LoadScene("B");
  Frames(1);
  EXPECT_EQ(engine->ActiveScene()->name(), "B");
}

TEST_F(SceneLoads, AsyncProgressHoldsAtNineTenthsUntilActivationIsAllowed) {
  auto op = sky::SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int k = 0; k < 6; ++k) {
    engine->Tick(kFrame);
    progress.push_back(op->progress);
  }
  // The first three frames report 0.3, 0.6 and 0.9, after which the value holds for as long as
  // activation is forbidden.
  EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f}));
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine->ActiveScene()->name(), "A");
  // Allowed during a frame: activates at the end of that frame.
  inA->onUpdate = [op](Probe&) { op->allowSceneActivation = true; };
  log.clear();
  engine->Tick(kFrame);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(op->progress, 1.f);
  EXPECT_EQ(engine->ActiveScene()->name(), "B");
  // The old scene is destroyed before the new one wakes, in the async path as in the plain one.
  EXPECT_LT(IndexOf(log, "a.OnDestroy"), IndexOf(log, "b.Awake"));
}

TEST_F(SceneLoads, AsyncActivatesOnceTheDataIsReadyWhenAllowedFromTheStart) {
  auto op = engine->LoadSceneAsync(1);
  // Two frames bring progress to 0.6. The third reaches 0.9 and, with activation allowed, swaps
  // the scenes in that same frame.
  Frames(2);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine->ActiveScene()->name(), "A");
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine->ActiveScene()->name(), "B");
}

// The frames a load waits carry the loader's reading ahead; the frame that activates does not.
TEST_F(SceneLoads, WaitingFramesOfAnAsyncLoadAreHandedToTheLoadingWork) {
  std::vector<std::pair<int, int>> calls;
  engine->onLoadingFrame = [&](int scene, int frame) {
    calls.emplace_back(scene, frame);
    EXPECT_EQ(engine->ActiveScene()->name(), "A") << "the old scene is still the active one";
  };
  auto op = engine->LoadSceneAsync(1);
  op->allowSceneActivation = false;
  Frames(4);
  // Frame numbers start at 1 and go on counting while activation is held back, so the fourth call
  // comes although the data was ready at the third.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}}));
  op->allowSceneActivation = true;
  Frames(2);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(calls.size(), 4u);
  engine->LoadScene(0);  // a load in one step waits no frame
  Frames(1);
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(SceneLoads, AsyncProgressScheduleIsInjectable) {
  // Frames 1 to 3 give 0.2, 0.4 and 0.6. Frame 4 returns 2, which completes the load and is
  // reported as 1.
  engine->SetAsyncProgressSchedule([](int frame) { return frame < 4 ? 0.2f * float(frame) : 2.f; });
  auto op = engine->LoadSceneAsync(1);
  std::vector<float> progress;
  // The size limit ends the loop if the load never finishes.
  while (!op->isDone && progress.size() < 10) {
    engine->Tick(kFrame);
    progress.push_back(op->progress);
  }
  // The third value repeats the schedule's own product, so the exact float comparison does not
  // depend on rounding.
  EXPECT_EQ(progress, (std::vector<float>{0.2f, 0.4f, 0.2f * 3.f, 1.f}));
  EXPECT_EQ(engine->ActiveScene()->name(), "B");
}

enum class First { Load, Async };
struct PendingCase {
  const char* name;
  First first;
  bool secondAsync;
};

// Runs each pairing of plain and async requests, the second made before any frame has passed.
class SecondRequest : public SceneLoads, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(SecondRequest, WhileOneIsPendingIsIgnoredAndLogged) {
  const PendingCase& c = GetParam();
  // C makes index 2 a valid target, so the second request is turned down for being second and not
  // for being unknown.
  engine->SetBuildList({{"A", "a"}, {"B", "b"}, {"C", "c"}});
  std::shared_ptr<sky::AsyncOperation> firstOp;
  if (c.first == First::Load)
    engine->LoadScene(1);
  else
    firstOp = engine->LoadSceneAsync(1);
  std::shared_ptr<sky::AsyncOperation> second;
  if (c.secondAsync)
    second = engine->LoadSceneAsync(2);
  else
    engine->LoadScene(2);
  ASSERT_EQ(engineLog.size(), 1u);
  EXPECT_NE(engineLog[0].find("ignored"), std::string::npos) << engineLog[0];
  // Enough frames for either kind of first load, since an async one needs three.
  Frames(5);
  EXPECT_EQ(engine->ActiveScene()->name(), "B");
  // A second async request waits on the first one's load; after a plain load it never ends.
  if (second && firstOp) {
    EXPECT_EQ(second, firstOp);
    EXPECT_TRUE(second->isDone);
  } else if (second) {
    EXPECT_FALSE(second->isDone);
    EXPECT_TRUE(second->refused);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondRequest,
                         ::testing::Values(PendingCase{"loadThenLoad", First::Load, false},
                                           PendingCase{"loadThenAsync", First::Load, true},
                                           PendingCase{"asyncThenLoad", First::Async, false},
                                           PendingCase{"asyncThenAsync", First::Async, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SceneLoads, SurvivorKeepsUpdatingAndIsVisitedFirstInEveryPhase) {
  Probe* keeper = nullptr;
  builders["A"] = [&](sky::Engine&, sky::Scene& s) {
    inA = AddProbe(Root(s, "InA"), "a", true);
    GameObject* k = Root(s, "Keeper");
    // Adding the probe does not wake it: Awake runs after the builder returns, so a hook set here
    // is still in time.
    keeper = AddProbe(k, "keeper", true);
    AddProbe(Kid(k, "KeeperKid"), "keeperKid");
    keeper->onAwake = [](Probe& self) { sky::DontDestroyOnLoad(self.gameObject()); };
  };
  log.clear();
  engine->StartScene(0);
  // StartScene replaces the running A without a tick. Moving Keeper in the middle of its wake-up
  // must not skip or repeat its child's Awake.
  EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnDestroy", "a.~", "a.Awake", "a.OnEnable", "keeper.Awake", "keeper.OnEnable",
                      "keeperKid.Awake", "keeperKid.OnEnable"}));
  ASSERT_EQ(keeper->gameObject()->scene(), &engine->SurvivingScene());
  log.clear();
  // Exactly one 20 ms fixed step, so every phase shows up once per tick. Keeper comes first
  // although it was built after InA.
  engine->Tick(20'000'000);
  EXPECT_EQ(log, (Log{"keeper.Start", "keeperKid.Start", "a.Start", "keeper.FixedUpdate", "a.FixedUpdate",
                      "keeper.Update", "a.Update", "keeper.LateUpdate", "a.LateUpdate"}));
  engine->LoadScene(1);
  engine->Tick(20'000'000);
  int updates = keeper->updates;
  log.clear();
  engine->Tick(20'000'000);
  EXPECT_EQ(log, (Log{"b.Start", "keeper.FixedUpdate", "b.FixedUpdate", "keeper.Update", "b.Update",
                      "keeper.LateUpdate", "b.LateUpdate"}));
  // One more update, not two: a survivor must not be walked again with the active scene.
  EXPECT_EQ(keeper->updates, updates + 1);
  EXPECT_EQ(keeper->awakes, 1);
  EXPECT_EQ(keeper->starts, 1);
  EXPECT_NE(engine->Find("Keeper/KeeperKid"), nullptr);
  // Loading again leaves it alone.
  engine->LoadScene(1);
  Frames(2);
  EXPECT_EQ(keeper->awakes, 1);
  EXPECT_EQ(engine->SurvivingScene().roots().size(), 1u);
}

TEST_F(SceneLoads, DontDestroyOnLoadOfAChildMovesItsRootWithoutDisturbingTheWakeUp) {
  builders["A"] = [&](sky::Engine&, sky::Scene& s) {
    GameObject* top = Root(s, "Top");
    Probe* early = AddProbe(Kid(top, "Early"), "early");
    AddProbe(Kid(top, "Late"), "late");
    AddProbe(Root(s, "Next"), "next");
    early->onAwake = [](Probe& self) { sky::DontDestroyOnLoad(self.gameObject()); };
  };
  log.clear();
  engine->StartScene(0);
  // Late wakes once, in its usual place before Next, although its root changed scenes while Early
  // was waking.
  EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnDestroy", "a.~", "early.Awake", "early.OnEnable", "late.Awake",
                      "late.OnEnable", "next.Awake", "next.OnEnable"}));
  EXPECT_NE(engine->SurvivingScene().FindRoot("Top"), nullptr);
  EXPECT_EQ(engine->ActiveScene()->FindRoot("Top"), nullptr);
  engine->LoadScene(1);
  Frames(2);
  auto* late = engine->Find("Top/Late")->GetComponent<Probe>();
  // One update in the frame that loads B at its end, and one in the frame after.
  EXPECT_EQ(late->updates, 2);
}

TEST_F(SceneLoads, ObjectReparentedUnderASurvivorKeepsUpdatingAfterALoad) {
  sky::GameObject* keeper = engine->CreateObject("Keeper");
  sky::DontDestroyOnLoad(keeper);
  Frames(1);
  inA->gameObject()->SetParent(keeper);
  // Taking a parent from another scene moves the object to that scene, which is what keeps inA
  // valid past the load.
  EXPECT_EQ(inA->gameObject()->scene(), &engine->SurvivingScene());
  engine->LoadScene(1);
  Frames(1);
  int before = inA->updates;
  Frames(2);
  EXPECT_EQ(inA->updates, before + 2);
}

// An object that changes scenes during the update pass: the move takes effect at once. One the
// old scene's pass has not reached yet runs in its new scene's pass only; one moved into the
// scene being walked runs there too, and moving dozens (the lists grow under the walk) is safe.
struct MidFrameMove {
  const char* name;
  bool moverSurvives;  // which scene's pass makes the move
  bool movedSurvives;  // where the moved objects start
  int count;
  int updatesThatFrame;  // per moved component
};

class MovedDuringUpdate : public SceneLoads, public ::testing::WithParamInterface<MidFrameMove> {};

TEST_P(MovedDuringUpdate, RunsInItsNewScenesPass) {
  const MidFrameMove& p = GetParam();
  GameObject* survivorRoot = engine->CreateObject("SurvivorRoot");
  sky::DontDestroyOnLoad(survivorRoot);
  GameObject* activeRoot = engine->CreateObject("ActiveRoot");
  // Created before the moved objects, so when they share a scene its update runs ahead of theirs.
  GameObject* moverObj = engine->CreateObject("Mover");
  if (p.moverSurvives) sky::DontDestroyOnLoad(moverObj);
  Probe* mover = AddProbe(moverObj, "mover");
  std::vector<Probe*> moved;
  for (int k = 0; k < p.count; ++k) {
    GameObject* go = engine->CreateObject("Moved" + std::to_string(k));
    if (p.movedSurvives) sky::DontDestroyOnLoad(go);
    moved.push_back(AddProbe(go, "moved" + std::to_string(k)));
  }
  Frames(1);
  // Every object starts from one update, the base for the sums below.
  for (Probe* m : moved) ASSERT_EQ(m->updates, 1);
  mover->onUpdate = [&](Probe&) {
    for (Probe* m : moved) m->gameObject()->SetParent(p.movedSurvives ? activeRoot : survivorRoot);
    // Limits the move to a single frame, so the last frame measures normal running.
    mover->onUpdate = nullptr;
  };
  Frames(1);
  for (Probe* m : moved) {
    // The three cases expect totals of 2, 1 and 3: run once in the new pass, missed by both
    // passes, and run by both.
    EXPECT_EQ(m->updates, 1 + p.updatesThatFrame) << m->id;
    // Objects always move to the opposite scene, so those that began as survivors must now be
    // outside the surviving one.
    EXPECT_EQ(m->gameObject()->scene() == &engine->SurvivingScene(), !p.movedSurvives) << m->id;
  }
  Frames(1);
  // Whatever happened in the frame of the move, each object is back to one update per frame.
  for (Probe* m : moved) EXPECT_EQ(m->updates, 2 + p.updatesThatFrame) << m->id;
}

INSTANTIATE_TEST_SUITE_P(Cases, MovedDuringUpdate,
                         ::testing::Values(
                             // Walked later in the survivors' pass: it waits for the active pass.
                             MidFrameMove{"survivorPassMovesLaterSurvivorsIntoActive", true, true, 3, 1},
                             // Walked later in the active pass, moved to the pass already done.
                             MidFrameMove{"activePassMovesLaterObjectsIntoSurvivors", false, false, 3, 0},
                             // The survivors' pass already ran them; the active pass runs them again.
                             MidFrameMove{"activePassMovesSurvivorsIntoActive", false, true, 40, 2}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace skytest
