/*
 * Checks when object handles go empty and when they must stay valid. The handle tests build a
 * small scene inside StartA, take Ref handles while the targets live, then destroy, load or create
 * objects and ask the handles again. Destruction has two steps that the tests keep apart: Destroy
 * empties handles and runs OnDestroy at once, while the destructor, logged with "~", runs at the
 * end of a frame. A raw pointer to a destroyed object can therefore be read only until the next
 * Frames or Tick. The last test covers which engine is current as several come and go.
 */
#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;
using sky::Ref;

using Handles = CoreTest;

TEST_F(Handles, DestroyedObjectAndItsChildrenReadEmptyAtOnce) {
  GameObject *parent = nullptr, *child = nullptr, *other = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    parent = Root(s, "Parent");
    AddProbe(parent, "parent");
    child = Kid(parent, "Child");
    AddProbe(child, "child");
    other = Root(s, "Other");
  });
  Frames(1);
  Ref<GameObject> rp(parent), rc(child), ro(other);
  Ref<Probe> probe(child->GetComponent<Probe>());
  Ref<sky::Transform> childTransform(child->transform());
  log.clear();
  engine->Destroy(parent);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(childTransform);
  EXPECT_TRUE(ro);
  // The handle still holds its old identity; it tests false because its target is dead, not
  // because it was cleared.
  EXPECT_TRUE(rp.Untyped().IsSet());
  EXPECT_EQ(engine->Find("Parent"), nullptr);
  // Torn down now, freed at the end of the frame.
  EXPECT_TRUE(Has(log, "parent.OnDestroy"));
  EXPECT_TRUE(Has(log, "child.OnDestroy"));
  EXPECT_FALSE(Has(log, "child.~"));
  Frames(1);
  EXPECT_TRUE(Has(log, "parent.~"));
  EXPECT_TRUE(Has(log, "child.~"));
  // Only Other is left as a root.
  EXPECT_EQ(engine->ActiveScene()->roots().size(), 1u);
}

TEST_F(Handles, DestroyingAComponentRemovesOnlyIt) {
  GameObject* go = nullptr;
  Probe *a = nullptr, *b = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    go = Root(s, "Go");
    a = AddProbe(go, "a");
    b = AddProbe(go, "b");
  });
  Frames(1);
  Ref<Probe> ra(a), rb(b);
  engine->Destroy(a);
  EXPECT_FALSE(ra);
  EXPECT_TRUE(rb);
  EXPECT_EQ(go->GetComponent<Probe>(), b);
  Frames(1);
  EXPECT_TRUE(Has(log, "a.~"));
  EXPECT_EQ(go->components().size(), 2u);  // the transform and b
  // One Update from each Frames(1) call: losing its sibling costs b no frame.
  EXPECT_EQ(b->updates, 2);
  // A transform goes only with its object.
  engine->Destroy(go->transform());
  // Destroying the transform on its own is ignored, so both the pointer and a new handle still
  // work.
  EXPECT_NE(go->transform(), nullptr);
  EXPECT_TRUE(Ref<sky::Transform>(go->transform()));
}

TEST_F(Handles, NoCallbackReachesATargetAfterDestroy) {
  Probe* victim = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    Probe* killer = AddProbe(Root(s, "Killer"), "killer");
    victim = AddProbe(Root(s, "Victim"), "victim", true);
    killer->onUpdate = [&](Probe& self) {
      // updates already counts the running call, so the kill comes in the second frame, after the
      // victim has started. The killer's object was made first, so its Update runs before the
      // victim's.
      if (self.updates == 2) sky::Destroy(victim->gameObject());
    };
  });
  victim->Invoke("Ping", 0.05);
  // The probe is passed as a parameter, not captured: a coroutine keeps copies of its parameters,
  // while captures would die with the temporary lambda at the end of this statement.
  victim->StartCoroutine([](Probe* p) -> sky::Routine {
    for (;;) {
      co_await sky::NextFrame();
      Note(p->id + ".routine");
    }
  }(victim));
  Frames(1);
  log.clear();
  engine->Tick(20'000'000);
  // Killed in the killer's Update of this frame: no Update, routine, delayed call or LateUpdate.
  EXPECT_EQ(log, (Log{"victim.FixedUpdate", "victim.OnDisable", "victim.OnDestroy", "victim.~"}));
  log.clear();
  Frames(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(Handles, SceneLoadEmptiesHandlesButSurvivorsStayValid) {
  GameObject *plain = nullptr, *keeper = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    plain = Root(s, "Plain");
    AddProbe(plain, "plain");
    keeper = Root(s, "Keeper");
    Kid(keeper, "KeeperKid");
  });
  // Moves Keeper into the surviving scene, and its child goes along with it.
  sky::DontDestroyOnLoad(keeper);
  Ref<GameObject> rPlain(plain), rKeeper(keeper), rKeeperKid(keeper->Child("KeeperKid"));
  Ref<Probe> rProbe(plain->GetComponent<Probe>());
  engine->LoadScene(1);
  Frames(1);
  EXPECT_EQ(engine->ActiveScene()->name(), "B");
  EXPECT_FALSE(rPlain);
  EXPECT_FALSE(rProbe);
  ASSERT_TRUE(rKeeper);
  EXPECT_TRUE(rKeeperKid);
  EXPECT_EQ(rKeeper->scene(), &engine->SurvivingScene());
  // Find looks into the surviving scene too, though the active scene is now B.
  EXPECT_EQ(engine->Find("Keeper/KeeperKid"), rKeeperKid.Get());
  engine->LoadScene("A");
  Frames(1);
  EXPECT_TRUE(rKeeper);
}

TEST_F(Handles, ReusedSlotNeverResurrectsAnOldHandle) {
  StartA([](sky::Engine&, sky::Scene&) {});
  GameObject* first = engine->CreateObject("First");
  Ref<GameObject> old(first);
  sky::ObjectRef oldUntyped = old.Untyped();
  // Noted while the object is alive, to be compared with the slots of the later objects.
  uint32_t slot = first->HandleIndex();
  engine->Destroy(first);
  Frames(1);
  // The freed slot goes to one of the next objects made.
  std::vector<Ref<GameObject>> fresh;
  bool reused = false;
  for (int k = 0; k < 8; ++k) {
    GameObject* g = engine->CreateObject("Fresh" + std::to_string(k));
    reused = reused || g->HandleIndex() == slot;
    fresh.emplace_back(g);
  }
  // Proves that the case really came up; without a reused slot the checks on the old handle would
  // show little.
  EXPECT_TRUE(reused);
  EXPECT_FALSE(old);
  EXPECT_EQ(oldUntyped.Get(), nullptr);
  for (auto& r : fresh) {
    EXPECT_TRUE(r);
    // Two handles with the same slot number must still differ, so a slot number alone cannot
    // identify an object.
    EXPECT_FALSE(r.Untyped() == oldUntyped);
  }
  // A handle taken from a dead object is empty from the start.
  GameObject* doomed = engine->CreateObject("Doomed");
  engine->Destroy(doomed);
  // No frame may run between the Destroy and this line, since the handle is built from a pointer
  // to the dead object. Unlike a handle taken earlier, this one holds no identity at all.
  EXPECT_FALSE(Ref<GameObject>(doomed).Untyped().IsSet());
}

TEST_F(Handles, ObjectDestroyedInItsOwnAwakeLeavesTheRestOfTheWakeUpAlone) {
  Ref<GameObject> doomed;
  StartA([&](sky::Engine&, sky::Scene& s) {
    GameObject* d = Root(s, "Doomed");
    Probe* first = AddProbe(d, "first");
    AddProbe(d, "second");
    AddProbe(Kid(d, "Kid"), "kid");
    AddProbe(Root(s, "After"), "after");
    first->onAwake = [](Probe& self) { sky::Destroy(self.gameObject()); };
    // Taken here because the object dies while StartA is still waking the scene.
    doomed = Ref<GameObject>(d);
  });
  EXPECT_FALSE(doomed);
  // Only what had woken hears of its end; the rest never wakes.
  EXPECT_EQ(log, (Log{"first.Awake", "first.OnDestroy", "after.Awake", "after.OnEnable"}));
  Frames(2);
  EXPECT_TRUE(Has(log, "first.~"));
  EXPECT_TRUE(Has(log, "after.Start"));
  EXPECT_EQ(engine->ActiveScene()->roots().size(), 1u);
}

TEST_F(Handles, FindFirstLiveComponentSurvivingSceneFirstInWakeUpOrder) {
  Probe *inScene = nullptr, *survivor = nullptr, *hidden = nullptr, *later = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) {
    hidden = AddProbe(Root(s, "Hidden", false), "hidden");
    inScene = AddProbe(Root(s, "InScene"), "inScene");
    later = AddProbe(Root(s, "Later"), "later");
    survivor = AddProbe(Root(s, "Survivor"), "survivor");
  });
  // Hidden comes first in the tree but is inactive, so it is passed over.
  EXPECT_EQ(engine->FindObjectOfType<Probe>(), inScene);
  // One that never woke comes after every woken one.
  EXPECT_EQ(engine->FindObjectOfType<Probe>(true), inScene);
  // A panel shown later wakes later, though it sits first in the tree.
  hidden->gameObject()->SetActive(true);
  engine->Destroy(inScene);
  // The wake-up order is now later, survivor, hidden.
  EXPECT_EQ(engine->FindObjectOfType<Probe>(), later);
  EXPECT_EQ(engine->FindComponentByType("Probe", true), later);
  sky::DontDestroyOnLoad(survivor->gameObject());
  // Survivor woke after later, but the surviving scene is searched before the active one.
  EXPECT_EQ(engine->FindObjectOfType<Probe>(), survivor);
  EXPECT_EQ(engine->FindComponentByType("Probe", false), survivor);
  engine->Destroy(survivor);
  engine->Destroy(later);
  EXPECT_EQ(engine->FindObjectOfType<Probe>(), hidden);
  EXPECT_EQ(engine->FindComponentByType("Nope", true), nullptr);
}

TEST_F(Handles, ComparingAHandleWithNullptrLooksAtItsTarget) {
  GameObject* go = nullptr;
  StartA([&](sky::Engine&, sky::Scene& s) { go = Root(s, "Go"); });
  sky::Ref<GameObject> ref(go), same(go), empty;
  EXPECT_FALSE(ref == nullptr);
  EXPECT_TRUE(ref == same);
  EXPECT_TRUE(empty == nullptr);
  engine->Destroy(go);
  EXPECT_TRUE(ref == nullptr);
  // A handle to a dead object equals one that was never set, although the first still holds an
  // identity.
  EXPECT_TRUE(ref == empty);
  Frames(1);
  EXPECT_TRUE(ref == nullptr);
}

// Tools and tests make engines side by side; the facades must never reach a dead one.
TEST(Engines, DestroyedOutOfCreationOrderLeaveNoDanglingCurrent) {
  // May be null or an engine made elsewhere; comparing with it keeps the test independent of what
  // ran before.
  sky::Engine* outer = sky::Engine::Current();
  auto a = std::make_unique<sky::Engine>();
  auto b = std::make_unique<sky::Engine>();
  EXPECT_EQ(sky::Engine::Current(), b.get());
  // Destroying an engine that is not the current one must leave the current one alone.
  a.reset();
  EXPECT_EQ(sky::Engine::Current(), b.get());
  // The fallback has to skip the dead a and reach the engine from before both.
  b.reset();
  EXPECT_EQ(sky::Engine::Current(), outer);
  auto c = std::make_unique<sky::Engine>();
  auto d = std::make_unique<sky::Engine>();
  // In the usual last-in, first-out order the previous engine becomes current again.
  d.reset();
  EXPECT_EQ(sky::Engine::Current(), c.get());
}

}  // namespace
}  // namespace skytest
