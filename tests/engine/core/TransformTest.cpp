#include <functional>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/CoreTypes.h"

namespace skytest {
namespace {

using sky::GameObject;
using sky::Quat;
using sky::Space;
using sky::Vec3;

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const Vec3& got, const Vec3& want, float tol = kTol) {
  // Measures the distance between the two points rather than each component. A NaN makes the
  // comparison false, so it is reported as a failure.
  if (glm::length(got - want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

// Angles equal modulo 360.
::testing::AssertionResult SameAngles(const Vec3& got, const Vec3& want, float tol = 1e-2f) {
  for (int k = 0; k < 3; ++k) {
    // Folds the difference into one turn, then takes the shorter way round: 359.999 against 0
    // counts as 0.001. Axes are compared one by one, so two different triples that describe the
    // same rotation do not match.
    float d = std::fmod(std::fabs(got[k] - want[k]), 360.f);
    if (std::min(d, 360.f - d) > tol)
      return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                           << ", " << want.y << ", " << want.z << ")";
  }
  return ::testing::AssertionSuccess();
}

class Transforms : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartA([&](sky::Engine&, sky::Scene& s) {
      parent = Root(s, "Parent");
      child = Kid(parent, "Child");
      lone = Root(s, "Lone");
    });
  }
  sky::Transform* P() { return parent->transform(); }
  sky::Transform* C() { return child->transform(); }
  GameObject *parent = nullptr, *child = nullptr, *lone = nullptr;
};

TEST_F(Transforms, NinetyDegreesAboutYTurnsForwardIntoPlusX) {
  auto* t = lone->transform();
  EXPECT_TRUE(Near(t->forward(), Vec3(0, 0, 1)));
  // The sign matters: the turn takes +z to +x and +x to -z. Turned the other way, forward would
  // end on -x.
  t->SetEulerAngles(Vec3(0, 90, 0));
  EXPECT_TRUE(Near(t->forward(), Vec3(1, 0, 0)));
  EXPECT_TRUE(Near(t->right(), Vec3(0, 0, -1)));
  EXPECT_TRUE(Near(t->up(), Vec3(0, 1, 0)));
}

TEST_F(Transforms, WorldAndLocalPoseThroughAParent) {
  P()->localPosition = Vec3(1, 2, 3);
  P()->SetEulerAngles(Vec3(0, 90, 0));
  P()->localScale = Vec3(2, 2, 2);
  C()->localPosition = Vec3(0, 0, 1);
  // Scale first, then rotation, then position: (0,0,1) doubles to (0,0,2), the quarter turn makes
  // it (2,0,0), and the parent's (1,2,3) gives (3,2,3).
  EXPECT_TRUE(Near(C()->position(), Vec3(3, 2, 3)));
  EXPECT_TRUE(Near(C()->forward(), Vec3(1, 0, 0)));
  C()->SetPosition(Vec3(1, 4, 3));
  // The world setter runs that backwards: the offset from the parent is (0,2,0), the turn about y
  // leaves it alone, and the scale of 2 halves it to (0,1,0).
  EXPECT_TRUE(Near(C()->localPosition, Vec3(0, 1, 0)));
  EXPECT_TRUE(Near(C()->position(), Vec3(1, 4, 3)));
  C()->SetRotation(sky::QuatFromEuler(Vec3(0, 180, 0)));
  // The world rotation of 180 about y, less the parent's 90, leaves 90 as the local value.
  EXPECT_TRUE(SameAngles(C()->localEulerAngles(), Vec3(0, 90, 0)));
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 0, -1)));
  EXPECT_TRUE(Near(P()->InverseTransformPoint(P()->TransformPoint(Vec3(0.5f, -1, 7))), Vec3(0.5f, -1, 7)));
}

TEST_F(Transforms, SetPositionAndRotationUnderARotatedParent) {
  P()->localPosition = Vec3(-4, 0, 2);
  P()->SetEulerAngles(Vec3(30, 45, 10));
  Quat want = sky::QuatFromEuler(Vec3(10, 200, 5));
  // The parent is turned about three axes, so neither the position nor the rotation comes out
  // right unless both are converted into its space.
  C()->SetPositionAndRotation(Vec3(5, 6, 7), want);
  EXPECT_TRUE(Near(C()->position(), Vec3(5, 6, 7)));
  EXPECT_TRUE(SameAngles(C()->eulerAngles(), Vec3(10, 200, 5)));
  // Reparenting with the world pose kept.
  child->SetParent(nullptr);
  EXPECT_EQ(child->parent(), nullptr);
  // With no parent, local and world are the same, so the local values must now hold the old world
  // pose. The wider tolerance allows for rounding on the way through the parent's rotation and
  // back.
  EXPECT_TRUE(Near(C()->localPosition, Vec3(5, 6, 7), 1e-3f));
  EXPECT_TRUE(SameAngles(C()->localEulerAngles(), Vec3(10, 200, 5)));
}

struct EulerCase {
  Vec3 set;
  Vec3 read;  // in [0, 360)
};

class EulerRead : public Transforms, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerRead, BackInZeroTo360) {
  auto* t = lone->transform();
  t->SetEulerAngles(GetParam().set);
  Vec3 e = t->eulerAngles();
  for (int k = 0; k < 3; ++k) {
    // Checked apart from the values, because SameAngles ignores whole turns and would accept -90
    // for 270.
    EXPECT_GE(e[k], 0.f);
    EXPECT_LT(e[k], 360.f);
  }
  EXPECT_TRUE(SameAngles(e, GetParam().read));
  // Setting what was read gives the same rotation.
  Quat again = sky::QuatFromEuler(e);
  // A quaternion and its negation are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::fabs(glm::dot(again, t->rotation())), 1.f, 1e-5f);
}

// The cases cover a pitch of -90, where the y and z turns share an axis, whole turns that must
// drop out (720.5 reads as 0.5), and an angle just under zero that must come back just under 360.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRead,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{-90, 0, 0}, {270, 0, 0}},
                                           EulerCase{{0, -45, 0}, {0, 315, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{0, 360, 0}, {0, 0, 0}}, EulerCase{{0, 720.5f, 0}, {0, 0.5f, 0}},
                                           EulerCase{{350, 190, 359}, {350, 190, 359}},
                                           EulerCase{{0, 0, -0.001f}, {0, 0, 359.999f}}));

// Each case turns about two axes and watches a vector that the second turn leaves in place, so
// swapping the two gives another direction. The three pairs together settle the whole order.
TEST_F(Transforms, EulerAnglesApplyZThenXThenY) {
  auto* t = lone->transform();
  // x then y: forward goes down and stays down; y then x would give +x.
  t->SetEulerAngles(Vec3(90, 90, 0));
  EXPECT_TRUE(Near(t->forward(), Vec3(0, -1, 0)));
  // z then y: right goes up and stays up; y then z would give -z.
  t->SetEulerAngles(Vec3(0, 90, 90));
  EXPECT_TRUE(Near(t->right(), Vec3(0, 1, 0)));
  // z then x: up turns to -x under z and is left there by x.
  t->SetEulerAngles(Vec3(90, 0, 90));
  // In the other order x would take up to +z, and z would leave it there.
  EXPECT_TRUE(Near(t->up(), Vec3(-1, 0, 0)));
}

TEST_F(Transforms, LookAtTurnsForwardToTheTargetWithWorldUp) {
  auto* t = lone->transform();
  t->localPosition = Vec3(1, 1, 1);
  t->LookAt(Vec3(11, 1, 1));
  EXPECT_TRUE(Near(t->forward(), Vec3(1, 0, 0)));
  EXPECT_TRUE(Near(t->up(), Vec3(0, 1, 0)));
  t->LookAt(Vec3(1, 6, 6));
  EXPECT_TRUE(Near(t->forward(), glm::normalize(Vec3(0, 1, 1))));
  // Up leans back with the view but stays above the horizon, and right stays level: looking at a
  // point adds no roll.
  EXPECT_GT(t->up().y, 0.f);
  EXPECT_NEAR(t->right().y, 0.f, kTol);
  // Straight up still gives a proper rotation.
  t->LookAt(Vec3(1, 50, 1));
  EXPECT_TRUE(Near(t->forward(), Vec3(0, 1, 0)));
  // Looking along world up gives no sideways direction to derive right from. A zero or NaN axis
  // would fail this length check.
  EXPECT_NEAR(glm::length(t->right()), 1.f, kTol);
  // Under a rotated parent the world direction is what counts.
  P()->SetEulerAngles(Vec3(0, 70, 20));
  C()->LookAt(Vec3(0, 0, -10));
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 0, -1)));
  // Looking at itself changes nothing.
  Quat before = t->rotation();
  t->LookAt(t->position());
  // Exact on purpose: with no direction to look in, the rotation must not even be recomputed with
  // rounding.
  EXPECT_EQ(t->rotation(), before);
}

struct RotateCase {
  Space space;
  Vec3 forward;
};

class Rotating : public Transforms, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(Rotating, AboutXAfterAYTurn) {
  auto* t = lone->transform();
  // From an unturned start both spaces would give the same result; this turn makes the object's x
  // differ from the world's.
  t->SetEulerAngles(Vec3(0, 90, 0));
  t->Rotate(Vec3(1, 0, 0), 90, GetParam().space);
  EXPECT_TRUE(Near(t->forward(), GetParam().forward));
}

// Self: about the object's own x (world -z), forward +x dips to -y. World: about world x,
// forward +x is on the axis and stays.
INSTANTIATE_TEST_SUITE_P(Spaces, Rotating,
                         ::testing::Values(RotateCase{Space::Self, {0, -1, 0}}, RotateCase{Space::World, {1, 0, 0}}));

TEST_F(Transforms, RotateInSelfSpaceUnderAParentUsesTheLocalAxes) {
  P()->SetEulerAngles(Vec3(0, 90, 0));
  C()->Rotate(Vec3(0, 90, 0));  // Euler overload, about the child's own up
  // The parent's 90 and the child's own 90 add up to 180, so forward points to -z.
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 0, -1)));
  C()->Rotate(Vec3(1, 0, 0), -90);
  // The child's own x is now world -x, and turning -90 about it raises forward to +y. About world
  // x it would drop to -y, and about the parent's x, which is world -z, it would not move.
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 1, 0)));
}

// World poses are kept between reads; every way a local value or the chain above can change must
// reach the cached pose of everything below. Chain: A (10,0,0) > B (0,5,0) > C (0,0,2), and a
// spare root Other at (100,0,0). C reads (10,5,2) before each edit.
class CachedWorld : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    StartA([&](sky::Engine&, sky::Scene& s) {
      a = Root(s, "A");
      b = Kid(a, "B");
      c = Kid(b, "C");
      other = Root(s, "Other");
    });
    // No level is turned or scaled, so C's world position is the plain sum of the local ones, and
    // each edit can be checked by adding up.
    a->transform()->localPosition = Vec3(10, 0, 0);
    b->transform()->localPosition = Vec3(0, 5, 0);
    c->transform()->localPosition = Vec3(0, 0, 2);
    other->transform()->localPosition = Vec3(100, 0, 0);
  }
  GameObject *a = nullptr, *b = nullptr, *c = nullptr, *other = nullptr;
};

struct CacheEdit {
  const char* name;
  std::function<void(GameObject* a, GameObject* b, GameObject* c, GameObject* other)> edit;
  Vec3 want;  // C's world position afterwards
  // The test framework finds this by argument-dependent lookup and prints a case by its name; a
  // struct holding a std::function would otherwise show as raw bytes.
  friend void PrintTo(const CacheEdit& e, std::ostream* os) { *os << e.name; }
};

class CachedWorldEdit : public CachedWorld, public ::testing::WithParamInterface<CacheEdit> {};

TEST_P(CachedWorldEdit, ReachesTheGrandchild) {
  // These reads do more than check the start: they fill the caches of the chain. Without them the
  // pose would be computed fresh after the edit, and a missed invalidation would go unseen.
  ASSERT_TRUE(Near(c->transform()->position(), Vec3(10, 5, 2)));
  ASSERT_TRUE(Near(b->transform()->position(), Vec3(10, 5, 0)));
  GetParam().edit(a, b, c, other);
  EXPECT_TRUE(Near(c->transform()->position(), GetParam().want));
  // A second read gives the same pose as the first.
  EXPECT_EQ(c->transform()->position(), c->transform()->position());
}

void SetByReflection(GameObject* go, const char* field, Vec3 v) {
  static const bool registered = [] {
    sky::RegisterCoreTypes(sky::Registry::Get());
    return true;
  }();
  (void)registered;
  sky::Transform* t = go->transform();
  const sky::FieldInfo* f = sky::Registry::Get().TypeOf(*t)->Field(field);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->set(static_cast<sky::Component*>(t), sky::Value::Vector(sky::Vec4(v, 0), 3)));
}

using G = GameObject*;
// With unturned parents the expected value is a sum: putting A under Other gives 100 + 10 = 110 in
// x. Scaling B by 3 stretches C's offset from 2 to 6. LookAt turns B from (10,5,0) towards +x,
// which carries the same offset of 2 to x = 12.
INSTANTIATE_TEST_SUITE_P(
    Edits, CachedWorldEdit,
    ::testing::Values(
        CacheEdit{"OwnLocalPosition", [](G, G, G c, G) { c->transform()->localPosition = Vec3(0, 0, 4); }, {10, 5, 4}},
        CacheEdit{"ParentLocalPosition", [](G, G b, G, G) { b->transform()->localPosition = Vec3(0, 1, 0); }, {10, 1, 2}},
        CacheEdit{"GrandparentLocalPosition", [](G a, G, G, G) { a->transform()->localPosition = Vec3(-3, 0, 0); },
                  {-3, 5, 2}},
        // A quarter turn about y takes +z to +x: B stays at (10,5,0), C's offset turns to +x.
        CacheEdit{"GrandparentLocalRotation", [](G a, G, G, G) { a->transform()->SetLocalEulerAngles(Vec3(0, 90, 0)); },
                  {12, 5, 0}},
        CacheEdit{"GrandparentRotateSelf", [](G a, G, G, G) { a->transform()->Rotate(Vec3(0, 1, 0), 90); }, {12, 5, 0}},
        CacheEdit{"ParentLookAt", [](G, G b, G, G) { b->transform()->LookAt(Vec3(20, 5, 0)); }, {12, 5, 0}},
        CacheEdit{"ParentLocalScale", [](G, G b, G, G) { b->transform()->localScale = Vec3(3, 3, 3); }, {10, 5, 6}},
        CacheEdit{"GrandparentWorldSetter", [](G a, G, G, G) { a->transform()->SetPosition(Vec3(0, 0, 0)); }, {0, 5, 2}},
        CacheEdit{"ParentByReflection", [](G, G b, G, G) { SetByReflection(b, "localPosition", Vec3(0, 1, 0)); },
                  {10, 1, 2}},
        CacheEdit{"ReparentedKeepingTheWorldPose", [](G, G, G c, G other) { c->SetParent(other); }, {10, 5, 2}},
        CacheEdit{"ReparentedThenTheNewParentMoves",
                  [](G, G, G c, G other) {
                    // Keeping the world pose makes C's local position (-90,5,2). The read that
                    // follows caches the pose under the new parent, so the move after it must find
                    // C through the new link.
                    c->SetParent(other);
                    (void)c->transform()->position();
                    // Other moves 10 along z, and C goes from (10,5,2) to (10,5,12).
                    other->transform()->localPosition = Vec3(100, 0, 10);
                  },
                  {10, 5, 12}},
        CacheEdit{"ReparentedWithTheLocalPoseKept", [](G, G, G c, G other) { c->SetParent(other, false); }, {100, 0, 2}},
        CacheEdit{"ParentReparentedWithTheLocalPoseKept", [](G, G b, G, G other) { b->SetParent(other, false); },
                  {100, 5, 2}},
        CacheEdit{"RootPutUnderAnotherRoot", [](G a, G, G, G other) { a->SetParent(other, false); }, {110, 5, 2}},
        CacheEdit{"DetachedToARoot", [](G, G, G c, G) { c->SetParent(nullptr, false); }, {0, 0, 2}},
        CacheEdit{"OldParentMovesAfterTheDetach",
                  [](G, G b, G c, G) {
                    // The local (0,0,2) is kept and becomes the world position. The read caches
                    // it, and B's later move must not change it, since C no longer hangs below B.
                    c->SetParent(nullptr, false);
                    (void)c->transform()->position();
                    b->transform()->localPosition = Vec3(0, 50, 0);
                  },
                  {0, 0, 2}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CachedWorld, EditsAboveAStaleLevelStillReachTheLeaf) {
  // B and C go stale; the later edit of A stops at B, which is stale already.
  (void)c->transform()->position();
  // Stopping early relies on one rule: whatever lies below a stale level is stale too. Reading C
  // must therefore rebuild from A down, giving (0,0,0) + (0,1,0) + (0,0,2).
  b->transform()->localPosition = Vec3(0, 1, 0);
  a->transform()->localPosition = Vec3(0, 0, 0);
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(0, 1, 2)));
  // Only the middle read: A and B fresh, C still stale from before.
  c->transform()->localPosition = Vec3(0, 0, 7);
  (void)b->transform()->position();
  // B was just read and is fresh, so this edit has to mark it; it may stop at C, which has been
  // stale since its own edit. Both reads below must show the new x of 1.
  a->transform()->localPosition = Vec3(1, 0, 0);
  EXPECT_TRUE(Near(b->transform()->position(), Vec3(1, 1, 0)));
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(1, 1, 7)));
}

// A write of one local value leaves the other parts of the object's own world pose as they were
// (a sign that turns each frame keeps its position), yet everything below must follow, whatever
// was read in between and whatever is written next.
TEST_F(CachedWorld, OnePartWrittenAndReadAloneStillReachesEverythingBelow) {
  (void)c->transform()->position();
  b->transform()->SetLocalEulerAngles(Vec3(0, 90, 0));
  EXPECT_TRUE(Near(b->transform()->position(), Vec3(10, 5, 0)));
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(12, 5, 0)));
  EXPECT_TRUE(Near(b->transform()->forward(), Vec3(1, 0, 0)));

  // C half out of date (its turn), then the chain above it moves.
  c->transform()->SetLocalEulerAngles(Vec3(0, 180, 0));
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(12, 5, 0)));
  a->transform()->localPosition = Vec3(0, 0, 0);
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(2, 5, 0)));
  EXPECT_TRUE(Near(c->transform()->forward(), Vec3(-1, 0, 0)));

  // B's scale stale and only its position read, then its position written too.
  b->transform()->localScale = Vec3(2, 2, 2);
  EXPECT_TRUE(Near(b->transform()->position(), Vec3(0, 5, 0)));
  b->transform()->localPosition = Vec3(0, 1, 0);
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(4, 1, 0)));
  EXPECT_TRUE(Near(c->transform()->lossyScale(), Vec3(2, 2, 2)));
}

TEST_F(CachedWorld, APoseReadAcrossEditsIsBitForBitThePoseBuiltAtOnce) {
  // Twelve levels of odd turns and scales, edited one level at a time with reads in between,
  // against the same chain given its final values before any read.
  std::vector<GameObject*> edited, direct;
  // Starts scene A again with two separate chains of twelve, each object the child of the one
  // before. From here on the test uses these and not the fixture's objects.
  StartA([&](sky::Engine&, sky::Scene& s) {
    GameObject* e = Root(s, "E0");
    GameObject* d = Root(s, "D0");
    edited.push_back(e);
    direct.push_back(d);
    for (int k = 1; k < 12; ++k) {
      edited.push_back(e = Kid(e, "E" + std::to_string(k)));
      direct.push_back(d = Kid(d, "D" + std::to_string(k)));
    }
  });
  auto finalPose = [](sky::Transform* t, int k) {
    t->localPosition = Vec3(0.3f * float(k), 1.7f, -0.9f);
    t->SetLocalEulerAngles(Vec3(11.f * float(k), 37.f, 5.5f));
    t->localScale = Vec3(1.01f, 0.99f, 1.f + 0.001f * float(k));
  };
  for (int k = 0; k < 12; ++k) {
    // Gives each level a temporary position and reads the leaf, so the whole chain has held poses
    // that are wrong for the final values.
    edited[size_t(k)]->transform()->localPosition = Vec3(5, 5, 5);
    (void)edited.back()->transform()->position();
  }
  // From the leaf upwards, so each edit sits above levels that already have their final values and
  // must still invalidate them. The read in between asks for the rotation, not the position, so a
  // refresh set off by one part of the pose must leave the other parts right as well.
  for (int k = 11; k >= 0; --k) {
    finalPose(edited[size_t(k)]->transform(), k);
    (void)edited.back()->transform()->rotation();
  }
  // No pose in this chain has been read yet, so its first read builds everything from the final
  // local values.
  for (int k = 0; k < 12; ++k) finalPose(direct[size_t(k)]->transform(), k);
  sky::Transform* e = edited.back()->transform();
  sky::Transform* d = direct.back()->transform();
  // Exact equality holds only if a refresh recomputes from the local values. Adjusting the cached
  // pose by the change would leave rounding errors from the earlier edits.
  EXPECT_EQ(e->position(), d->position());
  EXPECT_EQ(e->rotation(), d->rotation());
  EXPECT_EQ(e->lossyScale(), d->lossyScale());
  EXPECT_EQ(e->TransformPoint(Vec3(1, 2, 3)), d->TransformPoint(Vec3(1, 2, 3)));
}

TEST_F(CachedWorld, ACopyAndItsChildrenFollowTheCopy) {
  GameObject* copy = engine->Instantiate(b, Vec3(0, 0, -5), Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  GameObject* kid = copy->Child("C");
  ASSERT_NE(kid, nullptr);
  // Copying B brings its child along with the local (0,0,2), so it lands at -5 + 2 = -3. The
  // identity rotation leaves that offset along z.
  EXPECT_TRUE(Near(kid->transform()->position(), Vec3(0, 0, -3)));
  copy->transform()->localPosition = Vec3(0, 0, 5);
  // The copy is a root: under A, the local position set above would put the child at x = 10. The
  // child must follow the copy, not the B it was made from.
  EXPECT_TRUE(Near(kid->transform()->position(), Vec3(0, 0, 7)));
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(10, 5, 2))) << "the original is untouched";
}

// A heading turn put off until the pose is needed: whatever reads the turned pose first (the
// object's own rotation, its local value, anything below it) gets, bit for bit, the turn made at
// once; B hangs under a turned A, so the turn goes through its parent.
struct HeadingRead {
  const char* name;
  std::function<sky::Vec4(G b, G c)> read;
  friend void PrintTo(const HeadingRead& r, std::ostream* os) { *os << r.name; }
};

sky::Vec4 Q(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

class DeferredHeading : public CachedWorld, public ::testing::WithParamInterface<HeadingRead> {};

TEST_P(DeferredHeading, TheFirstReadSeesTheTurnMadeAtOnce) {
  a->transform()->SetLocalEulerAngles(Vec3(0, 30, 0));
  (void)c->transform()->position();
  b->transform()->DeferHeading(Vec3(0, 0, -1));  // replaced by the next one, never made
  b->transform()->DeferHeading(Vec3(3, 7, 4));
  EXPECT_TRUE(Near(b->transform()->position(), Vec3(10, 5, 0)));
  const sky::Vec4 lazy = GetParam().read(b, c);
  b->transform()->SetRotation(glm::angleAxis(std::atan2(3.f, 4.f), Vec3(0, 1, 0)));
  const sky::Vec4 now = GetParam().read(b, c);
  EXPECT_TRUE(lazy == now) << "deferred " << lazy.x << " " << lazy.y << " " << lazy.z << " " << lazy.w << ", at once "
                           << now.x << " " << now.y << " " << now.z << " " << now.w;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, DeferredHeading,
    ::testing::Values(HeadingRead{"Rotation", [](G b, G) { return Q(b->transform()->rotation()); }},
                      HeadingRead{"LocalRotation", [](G b, G) { return Q(b->transform()->localRotation); }},
                      HeadingRead{"ChildPosition", [](G, G c) { return sky::Vec4(c->transform()->position(), 0); }},
                      HeadingRead{"ChildRotation", [](G, G c) { return Q(c->transform()->rotation()); }},
                      HeadingRead{"PointThroughIt",
                                  [](G b, G) { return sky::Vec4(b->transform()->TransformPoint(Vec3(0, 0, 1)), 0); }},
                      HeadingRead{"ByReflection",
                                  [](G b, G) {
                                    static const bool registered = [] {
                                      sky::RegisterCoreTypes(sky::Registry::Get());
                                      return true;
                                    }();
                                    (void)registered;
                                    sky::Transform* bt = b->transform();
                                    const sky::FieldInfo* f = sky::Registry::Get().TypeOf(*bt)->Field("localRotation");
                                    return f->get(static_cast<sky::Component*>(bt)).v;
                                  }}),
    [](const auto& p) { return std::string(p.param.name); });

struct CountingWatcher : sky::Transform::Watcher {
  int writes = 0;
  void OnLocalWrite(sky::Transform&) override { ++writes; }
};

TEST_F(CachedWorld, AWriteAfterADeferredHeadingWinsAndAWatchedTransformTurnsAtOnce) {
  b->transform()->DeferHeading(Vec3(1, 0, 0));
  b->transform()->SetLocalEulerAngles(Vec3(0, 180, 0));
  EXPECT_TRUE(Near(b->transform()->forward(), Vec3(0, 0, -1)));
  EXPECT_TRUE(Near(c->transform()->position(), Vec3(10, 5, -2)));

  CountingWatcher w;
  other->transform()->SetWatcher(&w);
  other->transform()->DeferHeading(Vec3(-1, 0, 0));
  EXPECT_EQ(w.writes, 1) << "the watcher heard the turn when it was asked for";
  other->transform()->SetWatcher(nullptr);
  EXPECT_TRUE(Near(other->transform()->forward(), Vec3(-1, 0, 0)));
}

}  // namespace
}  // namespace skytest
