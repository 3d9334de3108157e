/*
 * Pins down when components hear Awake, OnEnable, Start, the frame callbacks and OnDisable, and in
 * what order. A typical test builds a small scene in the StartA callback, drives the engine with
 * Frames or Tick, and compares the log or the probes' counters with exact expectations. Waking
 * happens inside the call that activates an object, while Start waits for the next frame, and
 * several tests look at the gap between the two. Others change the scene from inside a callback,
 * while the engine is still going through the objects or components concerned.
 */
#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;

using Lifecycle = CoreTest;

TEST_F(Lifecycle, WakesInSceneFileOrderDepthFirstThenStartsBeforeTheFirstFixedStep) {
  Probe* p[5] = {};
  StartA([&](sky::Engine&, sky::Scene& s) {
    GameObject* r1 = Root(s, "R1");
    // Only the probes made with true write FixedUpdate, Update and LateUpdate lines, which is why
    // just r1a and r2 show up in those phases below.
    p[0] = AddProbe(r1, "r1a", true);
    p[1] = AddProbe(r1, "r1b");
    GameObject* c1 = Kid(r1, "C1");
    p[2] = AddProbe(c1, "c1");
    p[3] = AddProbe(Kid(c1, "G1"), "g1");
    p[4] = AddProbe(Root(s, "R2"), "r2", true);
  });
  // An object's components come first, then its children, then the next root. Each Awake is
  // followed at once by the same component's OnEnable, so r1a is enabled before r1b has woken; an
  // Awake can't count on later components being ready.
  EXPECT_EQ(log, (Log{"r1a.Awake", "r1a.OnEnable", "r1b.Awake", "r1b.OnEnable", "c1.Awake", "c1.OnEnable", "g1.Awake",
                      "g1.OnEnable", "r2.Awake", "r2.OnEnable"}));
  log.clear();
  // A 20 ms frame holds exactly one fixed step.
  engine->Tick(20'000'000);
  // Each phase finishes for all components before the next begins: all five Starts come before the
  // first FixedUpdate, even though r2 sits in another root.
  EXPECT_EQ(log, (Log{"r1a.Start", "r1b.Start", "c1.Start", "g1.Start", "r2.Start", "r1a.FixedUpdate", "r2.FixedUpdate",
                      "r1a.Update", "r2.Update", "r1a.LateUpdate", "r2.LateUpdate"}));
  Frames(5);
  for (Probe* q : p) EXPECT_EQ(q->starts, 1) << q->id;
}

TEST_F(Lifecycle, InactiveObjectsGetNothingUntilActivated) {
  GameObject *parent = nullptr, *child = nullptr;
  Probe *pp = nullptr, *pc = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    parent = Root(s, "P", false);
    pp = AddProbe(parent, "p");
    child = Kid(parent, "C", false);
    pc = AddProbe(child, "c");
  });
  Frames(3);
  EXPECT_TRUE(log.empty());
  // A child of an inactive parent stays asleep when switched on.
  child->SetActive(true);
  EXPECT_FALSE(child->activeInHierarchy());
  Frames(2);
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  // Both flags are on now, so one call wakes the pair, parent first. The child's own switch
  // earlier had only set its flag.
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  EXPECT_EQ(pp->updates, 0);
  Frames(1);
  EXPECT_EQ(pp->starts, 1);
  EXPECT_EQ(pc->starts, 1);
  // Start and the first Update fall in the same frame.
  EXPECT_EQ(pc->updates, 1);
}

TEST_F(Lifecycle, AwakeThatHidesALaterObjectDelaysItsWakeUp) {
  GameObject *later = nullptr, *laterKid = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    GameObject* first = Root(s, "First");
    Probe* f = AddProbe(first, "first");
    laterKid = Kid(first, "Panel");
    AddProbe(laterKid, "panel");
    later = Root(s, "Later");
    AddProbe(later, "later");
    AddProbe(Root(s, "Last"), "last");
    // Runs in the middle of the load's wake-up, when Panel and Later are still waiting their turn.
    // Both were active when loading began, so the engine has to look at the state again on
    // reaching each object.
    f->onAwake = [&](Probe&) {
      later->SetActive(false);
      laterKid->SetActive(false);
    };
  });
  EXPECT_EQ(log, (Log{"first.Awake", "first.OnEnable", "last.Awake", "last.OnEnable"}));
  log.clear();
  Frames(2);
  later->SetActive(true);
  laterKid->SetActive(true);
  // They wake in the order they are switched on, not in scene order, and have no Start lines
  // because no frame follows.
  EXPECT_EQ(log, (Log{"first.Start", "last.Start", "later.Awake", "later.OnEnable", "panel.Awake", "panel.OnEnable"}));
}

TEST_F(Lifecycle, ReactivationCallsOnEnableAgainButNotAwakeOrStart) {
  GameObject* obj = nullptr;
  Probe *p = nullptr, *kid = nullptr, *hiddenKid = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    obj = Root(s, "Obj");
    p = AddProbe(obj, "p");
    kid = AddProbe(Kid(obj, "Kid"), "kid");
    hiddenKid = AddProbe(Kid(obj, "Hidden", false), "hidden");
  });
  Frames(2);
  log.clear();
  obj->SetActive(false);
  // The hidden child is missing because it was never enabled, so it has nothing to disable.
  EXPECT_EQ(log, (Log{"p.OnDisable", "kid.OnDisable"}));
  EXPECT_FALSE(kid->gameObject()->activeInHierarchy());
  EXPECT_TRUE(kid->gameObject()->activeSelf());
  int updatesBefore = p->updates;
  Frames(3);
  EXPECT_EQ(p->updates, updatesBefore);
  log.clear();
  obj->SetActive(true);
  EXPECT_EQ(log, (Log{"p.OnEnable", "kid.OnEnable"}));
  Frames(2);
  // The three frames spent inactive add nothing: 2 updates before, 2 after, 4 in all.
  EXPECT_EQ(p->updates, updatesBefore + 2);
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(kid->starts, 1);
  EXPECT_EQ(hiddenKid->awakes, 0);
}

TEST_F(Lifecycle, DisablingAComponentCallsOnDisableAndStopsItsFrameCallbacks) {
  Probe *a = nullptr, *b = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    GameObject* go = Root(s, "Go");
    a = AddProbe(go, "a");
    b = AddProbe(go, "b");
  });
  Frames(1);
  log.clear();
  a->SetEnabled(false);
  EXPECT_EQ(log, (Log{"a.OnDisable"}));
  EXPECT_FALSE(a->IsActiveAndEnabled());
  Frames(3);
  EXPECT_EQ(a->updates, 1);
  // One frame before the switch and three after make 4 for b, while a stopped at 1.
  EXPECT_EQ(b->updates, 4);
  a->SetEnabled(false);  // no change, no callback
  a->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnEnable"}));
  EXPECT_EQ(a->updates, 2);
  EXPECT_EQ(a->starts, 1);
}

TEST_F(Lifecycle, ADestroyedComponentNeverRunsAgainEvenIfItSwitchesItselfBackOn) {
  Probe* p = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) { p = AddProbe(Root(s, "Go"), "p"); });
  Frames(1);
  int runs = 0;
  // Hooked up after the first frame, so the count covers only calls made once the component has
  // been destroyed.
  p->onUpdate = [&](Probe&) { ++runs; };
  p->onLate = [&](Probe&) { ++runs; };
  // Toggling enabled is the normal way back into the frame callbacks; during destruction it must
  // not have that effect.
  p->onDestroy = [](Probe& self) {
    self.SetEnabled(false);
    self.SetEnabled(true);
  };
  sky::Destroy(p);
  Frames(2);
  EXPECT_EQ(runs, 0);
}

TEST_F(Lifecycle, ComponentDisabledAtLoadAwakesButStartsInItsFirstEnabledFrame) {
  Probe* p = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    GameObject* go = Root(s, "Go");
    auto made = std::make_unique<Probe>();
    made->id = "p";
    // Has to be set before Attach, since attaching to an active object in a running scene enables
    // the component at once. That is why AddProbe isn't used here.
    made->SetEnabled(false);
    p = static_cast<Probe*>(go->Attach(std::move(made)));
  });
  // Awake depends on the object being active, not on the component being enabled; OnEnable and
  // Start need both.
  EXPECT_EQ(log, (Log{"p.Awake"}));
  Frames(3);
  EXPECT_EQ(p->starts, 0);
  p->SetEnabled(true);
  EXPECT_EQ(p->starts, 0);
  Frames(1);
  EXPECT_EQ(log, (Log{"p.Awake", "p.OnEnable", "p.Start"}));
  EXPECT_EQ(p->updates, 1);
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeWakesAtOnceAndStartsNextFrame) {
  GameObject* go = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) { go = Root(s, "Go"); });
  Frames(1);
  Probe* p = AddProbe(go, "late");
  EXPECT_EQ(log, (Log{"late.Awake", "late.OnEnable"}));
  EXPECT_EQ(p->starts, 0);
  Frames(1);
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->updates, 1);
  // One made by CreateObject lives in the active scene and wakes the same way.
  GameObject* made = engine->CreateObject("Made");
  EXPECT_TRUE(made->activeInHierarchy());
  EXPECT_EQ(made->scene(), engine->ActiveScene());
}

TEST_F(Lifecycle, ObjectActivatedDuringAFrameStartsAtTheNextFrameBeforeItsFixedStep) {
  GameObject* hidden = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    Probe* trigger = AddProbe(Root(s, "Trigger"), "trigger");
    hidden = Root(s, "Hidden", false);
    AddProbe(hidden, "h", true);
    // Wakes the object partway through the Update phase. Its probe logs frame callbacks, so the
    // missing h.Update and h.LateUpdate in the first frame show that it joins only from the next
    // one.
    trigger->onUpdate = [&](Probe& self) {
      if (self.updates == 1) hidden->SetActive(true);
    };
  });
  engine->Tick(20'000'000);
  EXPECT_EQ(log, (Log{"trigger.Awake", "trigger.OnEnable", "trigger.Start", "h.Awake", "h.OnEnable"}));
  log.clear();
  engine->Tick(20'000'000);
  EXPECT_EQ(log, (Log{"h.Start", "h.FixedUpdate", "h.Update", "h.LateUpdate"}));
}

TEST_F(Lifecycle, ApplicationCallbacksReachEveryLiveComponent) {
  struct AppProbe : Probe {
    void OnApplicationPause(bool p) override { Note(id + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { Note(id + ".Quit"); }
  };
  StartA([&](sky::Engine&, sky::Scene& s) {
    auto a = std::make_unique<AppProbe>();
    a->id = "a";
    Root(s, "A")->Attach(std::move(a));
    auto b = std::make_unique<AppProbe>();
    b->id = "hidden";
    // This object never becomes active, yet its component must still hear pause and quit: these
    // calls go by existence, not by activity.
    Root(s, "B", false)->Attach(std::move(b));
  });
  log.clear();
  engine->SendApplicationPause(true);
  engine->SendApplicationQuit();
  EXPECT_EQ(log, (Log{"a.Pause", "hidden.Pause", "a.Quit", "hidden.Quit"}));
}

// A pointer handler that adds components to its own object (enough to move the list) and
// destroys a later one: the walk reads no freed memory, the destroyed one hears nothing, and the
// added ones wait for the next event.
TEST_F(Lifecycle, PointerHandlersThatChangeTheirObjectWalkSafely) {
  struct Finger : Probe {
    std::function<void()> onDown;
    void OnPointerDown(const sky::PointerEvent&) override {
      Note(id + ".Down");
      if (onDown) onDown();
    }
  };
  GameObject* button = nullptr;
  Finger* first = nullptr;
  Finger* last = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    button = Root(s, "Button");
    for (const char* id : {"first", "second", "last"}) {
      auto f = std::make_unique<Finger>();
      f->id = id;
      Finger* raw = static_cast<Finger*>(button->Attach(std::move(f)));
      if (!first) first = raw;
      last = raw;
    }
  });
  // Runs while PointerDown is still going through the button's components, so the list grows and
  // loses a member during the walk.
  first->onDown = [&] {
    for (int i = 0; i < 16; ++i) {
      auto f = std::make_unique<Finger>();
      f->id = "added";
      button->Attach(std::move(f));
    }
    engine->Destroy(last);
  };
  log.clear();
  engine->PointerDown(*button, {});
  Log downs;
  // Attach wakes the added components immediately, which puts Awake and OnEnable lines in the log
  // too; only the pointer lines matter here.
  for (const std::string& line : log)
    if (line.ends_with(".Down")) downs.push_back(line);
  EXPECT_EQ(downs, (Log{"first.Down", "second.Down"}));
  // Left in place, the hook would add 16 more on the next press and use the pointer to the
  // destroyed component again.
  first->onDown = nullptr;
  Frames(1);
  log.clear();
  engine->PointerDown(*button, {});
  EXPECT_EQ(std::count(log.begin(), log.end(), "added.Down"), 16);
}

// OnDisable may change the very lists the engine is walking: add a component to its own object,
// move a child out, destroy a sibling. Each way, every component hears OnDisable once and the
// walk neither reads freed memory nor skips anyone.
enum class Meddle { AddComponent, ReparentChildOut, DestroySibling };

class DisableThatMeddles : public CoreTest, public ::testing::WithParamInterface<Meddle> {};

TEST_P(DisableThatMeddles, DeactivateAndDestroyWalkSafely) {
  // Deactivating and destroying are separate ways into OnDisable, so each kind of change is tried
  // against both, in a scene built anew each round.
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "Destroy" : "SetActive(false)");
    GameObject *obj = nullptr, *kid = nullptr, *other = nullptr;
    Probe* first = nullptr;
    StartA([&](sky::Engine&, sky::Scene& s) {
      obj = Root(s, "Obj");
      first = AddProbe(obj, "first");
      AddProbe(obj, "second");
      kid = Kid(obj, "Kid");
      AddProbe(kid, "kid");
      AddProbe(Kid(obj, "Kid2"), "kid2");
      other = Root(s, "Other");
    });
    Frames(1);
    // First is the first component of the root, so the change happens before second, Kid and Kid2
    // have been reached. The objects are captured by reference and belong to this round only.
    first->onDisable = [&, meddle = GetParam()](Probe&) {
      switch (meddle) {
        case Meddle::AddComponent:
          for (int i = 0; i < 16; ++i) AddProbe(obj, "added" + std::to_string(i));  // forces reallocation
          break;
        case Meddle::ReparentChildOut: kid->SetParent(other); break;
        // Index 1 is Kid2, as Kid was added first; the walk has not got to it yet.
        case Meddle::DestroySibling: sky::Destroy(obj->children()[1].get()); break;
      }
    };
    log.clear();
    if (destroy)
      engine->Destroy(obj);
    else
      obj->SetActive(false);
    EXPECT_EQ(std::count(log.begin(), log.end(), "first.OnDisable"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "second.OnDisable"), 1);
    // The object is already on its way to inactive or destroyed, so components added now must not
    // wake.
    EXPECT_FALSE(AnyContains(log, "added0.Awake"));
    if (GetParam() == Meddle::ReparentChildOut) {
      // Moved out before the walk reached it: it lives on under its new parent.
      EXPECT_EQ(kid->parent(), other);
      EXPECT_FALSE(Has(log, "kid.OnDestroy"));
    } else {
      EXPECT_EQ(std::count(log.begin(), log.end(), "kid.OnDisable"), 1);
    }
    Frames(2);
    // Ends the engine while the objects the hook refers to are still in scope; the next round
    // calls StartA again.
    engine->Shutdown();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, DisableThatMeddles,
                         ::testing::Values(Meddle::AddComponent, Meddle::ReparentChildOut, Meddle::DestroySibling));

}  // namespace
}  // namespace skytest
