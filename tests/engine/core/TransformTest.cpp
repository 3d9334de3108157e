#include "CoreTestSupport.h"

namespace skytest {
namespace {

using sky::GameObject;
using sky::Quat;
using sky::Space;
using sky::Vec3;

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const Vec3& got, const Vec3& want, float tol = kTol) {
  if (glm::length(got - want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

// Angles equal modulo 360.
::testing::AssertionResult SameAngles(const Vec3& got, const Vec3& want, float tol = 1e-2f) {
  for (int k = 0; k < 3; ++k) {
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
  EXPECT_TRUE(Near(C()->position(), Vec3(3, 2, 3)));
  EXPECT_TRUE(Near(C()->forward(), Vec3(1, 0, 0)));
  C()->SetPosition(Vec3(1, 4, 3));
  EXPECT_TRUE(Near(C()->localPosition, Vec3(0, 1, 0)));
  EXPECT_TRUE(Near(C()->position(), Vec3(1, 4, 3)));
  C()->SetRotation(sky::QuatFromEuler(Vec3(0, 180, 0)));
  EXPECT_TRUE(SameAngles(C()->localEulerAngles(), Vec3(0, 90, 0)));
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 0, -1)));
  EXPECT_TRUE(Near(P()->InverseTransformPoint(P()->TransformPoint(Vec3(0.5f, -1, 7))), Vec3(0.5f, -1, 7)));
}

TEST_F(Transforms, SetPositionAndRotationUnderARotatedParent) {
  P()->localPosition = Vec3(-4, 0, 2);
  P()->SetEulerAngles(Vec3(30, 45, 10));
  Quat want = sky::QuatFromEuler(Vec3(10, 200, 5));
  C()->SetPositionAndRotation(Vec3(5, 6, 7), want);
  EXPECT_TRUE(Near(C()->position(), Vec3(5, 6, 7)));
  EXPECT_TRUE(SameAngles(C()->eulerAngles(), Vec3(10, 200, 5)));
  // Reparenting with the world pose kept.
  child->SetParent(nullptr);
  EXPECT_EQ(child->parent(), nullptr);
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
    EXPECT_GE(e[k], 0.f);
    EXPECT_LT(e[k], 360.f);
  }
  EXPECT_TRUE(SameAngles(e, GetParam().read));
  // Setting what was read gives the same rotation.
  Quat again = sky::QuatFromEuler(e);
  EXPECT_NEAR(std::fabs(glm::dot(again, t->rotation())), 1.f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRead,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{-90, 0, 0}, {270, 0, 0}},
                                           EulerCase{{0, -45, 0}, {0, 315, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{0, 360, 0}, {0, 0, 0}}, EulerCase{{0, 720.5f, 0}, {0, 0.5f, 0}},
                                           EulerCase{{350, 190, 359}, {350, 190, 359}},
                                           EulerCase{{0, 0, -0.001f}, {0, 0, 359.999f}}));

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
  EXPECT_GT(t->up().y, 0.f);
  EXPECT_NEAR(t->right().y, 0.f, kTol);
  // Straight up still gives a proper rotation.
  t->LookAt(Vec3(1, 50, 1));
  EXPECT_TRUE(Near(t->forward(), Vec3(0, 1, 0)));
  EXPECT_NEAR(glm::length(t->right()), 1.f, kTol);
  // Under a rotated parent the world direction is what counts.
  P()->SetEulerAngles(Vec3(0, 70, 20));
  C()->LookAt(Vec3(0, 0, -10));
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 0, -1)));
  // Looking at itself changes nothing.
  Quat before = t->rotation();
  t->LookAt(t->position());
  EXPECT_EQ(t->rotation(), before);
}

struct RotateCase {
  Space space;
  Vec3 forward;
};

class Rotating : public Transforms, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(Rotating, AboutXAfterAYTurn) {
  auto* t = lone->transform();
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
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 0, -1)));
  C()->Rotate(Vec3(1, 0, 0), -90);
  EXPECT_TRUE(Near(C()->forward(), Vec3(0, 1, 0)));
}

}  // namespace
}  // namespace skytest
