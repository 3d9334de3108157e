/*
 * Checks how Engine::Instantiate copies an object subtree: what is carried over, which handles are
 * redirected, where the copy lands and which callbacks run before the call returns. The fixture
 * puts a prototype with nested children and one unrelated object into a scene, then empties the
 * log, so a check made right after a copy sees what that copy caused. The tests compare the copy
 * with the originals through raw pointers the fixture fills while the scene is built.
 */
#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;
using sky::Vec3;

class Instantiating : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartA([&](sky::Engine&, sky::Scene& s) {
      outside = Root(s, "Outside");
      outsideProbe = AddProbe(outside, "outside");
      proto = Root(s, "Proto");
      proto->tag = "Ramp";
      // Far from the poses the tests ask for, so a copy that kept this position instead of the
      // requested one would fail.
      proto->transform()->localPosition = Vec3(9, 9, 9);
      protoProbe = AddProbe(proto, "proto");
      holder = static_cast<Holder*>(proto->Attach(std::make_unique<Holder>()));
      GameObject* arm = Kid(proto, "Arm");
      arm->transform()->localPosition = Vec3(0, 1, 0);
      AddProbe(arm, "arm");
      GameObject* hidden = Kid(arm, "Hidden", false);
      AddProbe(hidden, "hidden");
      holder->count = 7;
      holder->speed = 2.5f;
      holder->label = "ramp";
      holder->offset = Vec3(1, 2, 3);
      holder->values = {4, 5};
      holder->target = sky::Ref<GameObject>(arm);     // inside: follows the copy
      holder->probe = sky::Ref<Probe>(outsideProbe);  // outside: kept
      // One list holds both cases: entry 0 names the root being copied and must become the copy,
      // entry 1 lies outside it and must stay.
      holder->targets = {sky::Ref<GameObject>(proto), sky::Ref<GameObject>(outside)};
      holder->onFire.AddListener(
          {sky::Ref<GameObject>(hidden), "GameObject", "SetActive", true, sky::Value::Bool(true)});
    });
    // Loading has already logged "proto.Awake" and the like, and a copy's probes write the same
    // ids, so old lines would pass for new ones.
    log.clear();
  }
  GameObject *outside = nullptr, *proto = nullptr;
  Probe *outsideProbe = nullptr, *protoProbe = nullptr;
  Holder* holder = nullptr;
};

TEST_F(Instantiating, CopiesTheSubtreeFieldsAndRemapsInsideHandles) {
  GameObject* copy = engine->Instantiate(proto, Vec3(1, 0, 0), sky::QuatFromEuler(Vec3(0, 90, 0)));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, proto);
  EXPECT_EQ(copy->GetName(), "Proto");
  EXPECT_EQ(copy->tag, "Ramp");
  EXPECT_EQ(copy->scene(), engine->ActiveScene());
  GameObject* arm = copy->Child("Arm");
  ASSERT_NE(arm, nullptr);
  GameObject* hidden = arm->Child("Hidden");
  ASSERT_NE(hidden, nullptr);

  auto* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, holder);
  EXPECT_EQ(h->count, 7);
  EXPECT_EQ(h->speed, 2.5f);
  EXPECT_EQ(h->label, "ramp");
  EXPECT_EQ(h->offset, Vec3(1, 2, 3));
  EXPECT_EQ(h->values, (std::vector<int>{4, 5}));
  EXPECT_EQ(h->target.Get(), arm);
  EXPECT_EQ(h->probe.Get(), outsideProbe);
  ASSERT_EQ(h->targets.size(), 2u);
  EXPECT_EQ(h->targets[0].Get(), copy);
  EXPECT_EQ(h->targets[1].Get(), outside);
  EXPECT_TRUE(h->cloned);
  ASSERT_EQ(h->onFire.listeners.size(), 1u);
  EXPECT_EQ(h->onFire.listeners[0].target.Get(), hidden);
  // The original keeps its own handles.
  EXPECT_EQ(holder->target.Get(), proto->Child("Arm"));

  // Placed where asked; children keep their local pose.
  EXPECT_EQ(copy->transform()->localPosition, Vec3(1, 0, 0));
  // The arm's local (0,1,0) lies on the turn axis, so yaw leaves it alone and the copy's (1,0,0)
  // gives (1,1,0).
  EXPECT_NEAR(glm::length(arm->transform()->position() - Vec3(1, 1, 0)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(copy->transform()->forward() - Vec3(1, 0, 0)), 0.f, 1e-5f);
}

TEST_F(Instantiating, WakesActiveComponentsBeforeReturningAndLeavesInactiveChildrenAsleep) {
  GameObject* copy = engine->Instantiate(proto, Vec3(0, 0, 0), sky::Quat(1, 0, 0, 0));
  // No frame has run yet, so these lines come from inside Instantiate, parent before child. Start
  // has to wait for the next frame.
  EXPECT_EQ(log, (Log{"proto.Awake", "proto.OnEnable", "arm.Awake", "arm.OnEnable"}));
  GameObject* hidden = copy->Child("Arm")->Child("Hidden");
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(hidden->activeInHierarchy());
  Frames(1);
  EXPECT_EQ(copy->GetComponent<Probe>()->starts, 1);
  // The copy's event reaches the copy's hidden child.
  copy->GetComponent<Holder>()->Fire();
  EXPECT_TRUE(hidden->activeInHierarchy());
  // A listener handle that was not remapped would have switched on this child instead of the
  // copy's.
  EXPECT_FALSE(proto->Child("Arm")->Child("Hidden")->activeSelf());
}

// Under a parent: the last of its children, at the pose given in the parent's space, awake only
// when the parent is active in the hierarchy.
TEST_F(Instantiating, UnderAParentTheCopyIsItsLastChildAtALocalPose) {
  outside->transform()->localPosition = Vec3(0, 10, 0);
  GameObject* copy = engine->Instantiate(proto, outside, {Vec3(1, 0, 0), sky::Quat(1, 0, 0, 0)});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), outside);
  EXPECT_EQ(outside->children().back().get(), copy);
  EXPECT_EQ(copy->transform()->localPosition, Vec3(1, 0, 0));
  EXPECT_NEAR(glm::length(copy->transform()->position() - Vec3(1, 10, 0)), 0.f, 1e-5f);
  EXPECT_EQ(log, (Log{"proto.Awake", "proto.OnEnable", "arm.Awake", "arm.OnEnable"}));

  log.clear();
  outside->SetActive(false);
  // Switching the parent off logs OnDisable for it and for the first copy; drop that so the empty
  // check below covers only the second copy.
  log.clear();
  GameObject* asleep = engine->Instantiate(proto, outside, {});
  EXPECT_EQ(asleep->parent(), outside);
  EXPECT_TRUE(asleep->activeSelf());
  EXPECT_FALSE(asleep->activeInHierarchy());
  EXPECT_TRUE(log.empty());
  outside->SetActive(true);
  // The first copy under this parent has already had its Awake, so this line must come from the
  // second.
  EXPECT_TRUE(Has(log, "proto.Awake"));
}

TEST_F(Instantiating, DisabledComponentsAndInactiveTemplatesStayThatWay) {
  protoProbe->SetEnabled(false);
  GameObject* copy = engine->Instantiate(proto, Vec3(0, 0, 0), sky::Quat(1, 0, 0, 0));
  auto* p = copy->GetComponent<Probe>();
  EXPECT_FALSE(p->enabled());
  // Disabled still means awake: the active object gives the component Awake but holds back
  // OnEnable.
  EXPECT_EQ(p->enables, 0);
  EXPECT_EQ(p->awakes, 1);

  // A template lives outside every scene and never wakes; its copies do.
  auto t = std::make_unique<GameObject>("Template");
  AddProbe(t.get(), "tmpl");
  GameObject* tmpl = engine->AddTemplate(std::move(t));
  Frames(2);
  EXPECT_FALSE(Has(log, "tmpl.Awake"));
  GameObject* made = engine->Instantiate(tmpl, Vec3(0, 0, 0), sky::Quat(1, 0, 0, 0));
  EXPECT_TRUE(Has(log, "tmpl.Awake"));
  EXPECT_TRUE(made->activeInHierarchy());

  // An inactive original gives an inactive copy, woken when it is activated.
  proto->SetActive(false);
  log.clear();
  GameObject* sleeping = engine->Instantiate(proto, Vec3(0, 0, 0), sky::Quat(1, 0, 0, 0));
  EXPECT_TRUE(log.empty());
  sleeping->SetActive(true);
  // The arm's own flag was on all along, so activating the root is enough to wake it.
  EXPECT_TRUE(Has(log, "arm.Awake"));
}

}  // namespace
}  // namespace skytest
