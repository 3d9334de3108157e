// Tweens play over their clock, leave the object at its base value, and hold when paused.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenTypes.h"

namespace sky {
namespace {

// A sixtieth of a second rounded up, so 30 frames come to 500'000'010 ns and just pass half a
// second. Rounded down they would fall 20 ns short and could leave the tween playing.
constexpr int64_t kFrameNs = 16'666'667;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTweenTypes(Registry::Get()); }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) engine.Tick(kFrameNs);
  }
  // Builds a new object on each call and points go at it. The scale is set before Play, so it
  // becomes the base the tween returns to.
  Tween* Make(const std::string& kind, float duration = 0.5f) {
    go = engine.CreateObject("Badge");
    go->transform()->localScale = base;
    auto* t = go->AddComponent<Tween>();
    t->SetKind(kind);
    t->duration = duration;
    return t;
  }
  Engine engine;
  GameObject* go = nullptr;
  // Not 1 on x and y, so a tween that resets to unit scale instead of its base would fail.
  Vec3 base{2, 2, 1};
};

TEST_F(TweenTest, ScaleTweensPlayThenStopAtTheBase) {
  for (const char* kind : {"punchScale", "pulse"}) {
    SCOPED_TRACE(kind);
    Tween* t = Make(kind);
    ASSERT_TRUE(Registry::Get().Call(*t, "Play"));
    bool moved = false;
    for (int k = 0; k < 29; ++k) {
      Frames(1);
      ASSERT_TRUE(t->isPlaying());
      // Latches, because a swinging scale may pass through the base on a given frame.
      moved = moved || go->transform()->localScale != base;
    }
    EXPECT_TRUE(moved);
    Frames(1);  // 30 frames = 0.5 s
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(go->transform()->localScale, base) << "exactly the base, no drift";
  }
}

TEST_F(TweenTest, PauseRestoresTheBaseAndHolds) {
  Tween* t = Make("pulse", 1);
  t->loop = true;
  t->Play();
  Frames(20);
  ASSERT_NE(go->transform()->localScale, base);
  ASSERT_TRUE(Registry::Get().Call(*t, "Pause"));
  EXPECT_FALSE(t->isPlaying());
  EXPECT_EQ(go->transform()->localScale, base);
  Frames(60);
  EXPECT_EQ(go->transform()->localScale, base);

  // Playing again takes the same base, not a mid-animation scale.
  t->Play();
  Frames(20);
  t->Play();
  // 200 frames are about 3.3 s, several loops, so a wrong base taken by the second Play would show
  // after Pause.
  Frames(200);
  t->Pause();
  EXPECT_EQ(go->transform()->localScale, base);
}

TEST_F(TweenTest, LoopKeepsPlaying) {
  Tween* t = Make("pulse");
  t->loop = true;
  t->Play();
  Frames(200);
  EXPECT_TRUE(t->isPlaying());
}

TEST_F(TweenTest, SlideMovesTheRectOrTheTransform) {
  for (bool rect : {true, false}) {
    SCOPED_TRACE(rect ? "RectTransform" : "Transform");
    Tween* t = Make("slide", 1);
    // Offsets from the position held at Play, not absolute places: x runs from 10 - 500 = -490 to
    // 10 + 0 = 10 while y stays at 20.
    t->from = {-500, 0, 0};
    t->to = {0, 0, 0};
    RectTransform* rt = rect ? go->AddComponent<RectTransform>() : nullptr;
    if (rt)
      rt->anchoredPosition = {10, 20};
    else
      go->transform()->localPosition = {10, 20, 0};
    auto position = [&] { return rt ? Vec3(rt->anchoredPosition, 0) : go->transform()->localPosition; };

    t->Play();
    EXPECT_EQ(position(), Vec3(-490, 20, 0)) << "starts at base + from";
    Frames(30);
    EXPECT_GT(position().x, -490);
    EXPECT_LT(position().x, 10);
    Frames(30);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(position(), Vec3(10, 20, 0));
    EXPECT_EQ(go->transform()->localScale, base);
  }
}

TEST_F(TweenTest, ClockFollowsIgnoreTimeScale) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
    engine.timeScale = 0;
    Tween* t = Make("punchScale");
    t->ignoreTimeScale = unscaled;
    t->Play();
    // One second, twice the tween's duration, so an unscaled tween has ended while a scaled one
    // hasn't advanced.
    Frames(60);
    EXPECT_EQ(t->isPlaying(), !unscaled) << "a halted game holds only scaled tweens";
  }
}

TEST_F(TweenTest, PlayOnEnableAndHiding) {
  go = engine.CreateObject("Numeral");
  // Hidden before the tween is added, so that playOnEnable is already set when the object is next
  // enabled.
  go->SetActive(false);
  auto* t = go->AddComponent<Tween>();
  t->playOnEnable = true;
  go->SetActive(true);
  EXPECT_TRUE(t->isPlaying());
  Frames(5);
  go->SetActive(false);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_EQ(go->transform()->localScale, Vec3(1, 1, 1)) << "comes back at its base";
}

TEST_F(TweenTest, UnknownKindIsRefused) {
  Tween* t = Make("pulse");
  // The failed set must leave the old kind in place.
  EXPECT_THROW(t->SetKind("spin"), FieldError);
  EXPECT_EQ(t->kind(), "pulse");
}

}  // namespace
}  // namespace sky
