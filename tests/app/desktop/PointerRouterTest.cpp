// The mouse as a finger on the window's widgets: held and dimmed looks, clicks on release over
// the same button, sliders and scroll bars that follow the pointer, the wheel, any window shape.
#include <gtest/gtest.h>

#include "WidgetCanvas.h"
#include "app/desktop/PointerRouter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace sky::desktop {
namespace {

// A canvas with a button whose click hides a marker, a button that is not interactable, a
// volume slider, and a horizontal scroll bar a third as long as its strip.
class PointerFixture : public WidgetCanvas {
 public:
  void SetUp() override {
    WidgetCanvas::SetUp();
    marker = engine.CreateObject("Marker");
    play = Add("Play", {0.5f, 0.5f}, {0, 300}, {400, 120});
    play->AddComponent<Image>();
    auto* b = play->AddComponent<Button>();
    b->onClick.AddListener({Ref<GameObject>(marker), "GameObject", "SetActive", true, Value::Bool(false)});
    locked = Add("Locked", {0.5f, 0.5f}, {0, 100}, {400, 120});
    locked->AddComponent<Image>();
    auto* lb = locked->AddComponent<Button>();
    lb->interactable = false;
    lb->onClick.AddListener({Ref<GameObject>(marker), "GameObject", "SetActive", true, Value::Bool(false)});
    volume = Add("Volume", {0.5f, 0.5f}, {0, -100}, {800, 40});
    volume->AddComponent<Slider>();
    strip = Add("Strip", {0.5f, 0.5f}, {0, -300}, {900, 60});
    auto* sb = strip->AddComponent<Scrollbar>();
    sb->SetSize(1.f / 3.f);
  }
  // Every widget here hangs from one anchor point on the canvas.
  GameObject* Add(const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    return WidgetCanvas::Add(canvas, name, anchor, anchor, pos, size);
  }
  // A canvas point in window pixels (top-left origin) for a window of w x h.
  static Vec2 At(Vec2 canvas, int w, int h) {
    CanvasMapping m = CanvasMapping::Expand({1920, 1080}, w, h);
    Rect r = m.ToWindow({canvas.x, canvas.y, 0, 0});
    return {r.x, float(h) - r.y};
  }
  // The canvas centre is (960, 540) at 16:9; offsets below are from the centre.
  Vec2 Centre(Vec2 offset, int w, int h) const {
    Vec2 size = CanvasMapping::Expand({1920, 1080}, w, h).canvasSize;
    return At(size * 0.5f + offset, w, h);
  }
  WidgetLook LookOf(GameObject* g) {
    const std::vector<Widget> all = CollectWidgets(engine, 1280, 720);
    const Widget* w = Find(all, g);
    return w ? w->look : WidgetLook::Normal;
  }

  GameObject *marker, *play, *locked, *volume, *strip;
};

TEST_F(PointerFixture, AButtonLooksHeldWhileDownAndClicksOnReleaseOverIt) {
  PointerRouter p(engine);
  Vec2 on = Centre({0, 300}, 1280, 720);
  p.Down(on.x, on.y, 1280, 720);
  EXPECT_TRUE(play->GetComponent<Button>()->isPressed);
  EXPECT_EQ(LookOf(play), WidgetLook::Pressed);
  EXPECT_TRUE(marker->activeSelf());  // no click yet
  p.Up(on.x + 10, on.y, 1280, 720);
  EXPECT_FALSE(play->GetComponent<Button>()->isPressed);
  EXPECT_EQ(LookOf(play), WidgetLook::Normal);
  EXPECT_FALSE(marker->activeSelf());
}

// Under the mouse a button is lighter; held, under the mouse or not, it is darker than normal.
TEST_F(PointerFixture, AHeldButtonUnderTheMouseLooksHeldNotHovered) {
  struct Case {
    const char* name;
    bool held, underMouse;
    WidgetLook look;
  };
  const Case cases[] = {{"resting", false, false, WidgetLook::Normal},
                        {"hovered", false, true, WidgetLook::Hovered},
                        {"held, the mouse elsewhere", true, false, WidgetLook::Pressed},
                        {"held under the mouse", true, true, WidgetLook::Pressed}};
  const Color face{0.5f, 0.5f, 0.5f, 1};
  for (const Case& c : cases) {
    play->GetComponent<Button>()->isPressed = c.held;
    const std::vector<Widget> all = CollectWidgets(engine, 1280, 720, c.underMouse ? play : nullptr);
    const Widget* w = Find(all, play);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->look, c.look) << c.name;
    const Color shown = Looked(face, w->look);
    if (c.held)
      EXPECT_LT(shown.r, 0.45f) << c.name << ": darker than normal";
    else if (c.underMouse)
      EXPECT_GT(shown.r, 0.55f) << c.name << ": lighter than normal";
    else
      EXPECT_FLOAT_EQ(shown.r, 0.5f) << c.name;
  }
}

TEST_F(PointerFixture, DraggingOffTheButtonBeforeReleaseIsNoClick) {
  PointerRouter p(engine);
  Vec2 on = Centre({0, 300}, 1280, 720), off = Centre({0, 450}, 1280, 720);
  p.Down(on.x, on.y, 1280, 720);
  p.Move(off.x, off.y);
  p.Drag(1280, 720);
  p.Up(off.x, off.y, 1280, 720);
  EXPECT_TRUE(marker->activeSelf());
}

TEST_F(PointerFixture, AButtonThatIsNotInteractableLooksDimmedAndNeverClicks) {
  EXPECT_EQ(LookOf(locked), WidgetLook::Disabled);
  PointerRouter p(engine);
  Vec2 on = Centre({0, 100}, 1280, 720);
  p.Down(on.x, on.y, 1280, 720);
  EXPECT_FALSE(locked->GetComponent<Button>()->isPressed);
  p.Up(on.x, on.y, 1280, 720);
  EXPECT_TRUE(marker->activeSelf());
  Color dim = Looked({1, 1, 1, 1}, WidgetLook::Disabled), held = Looked({1, 1, 1, 1}, WidgetLook::Pressed);
  EXPECT_LT(dim.a, 1.f);
  EXPECT_LT(held.r, 1.f);
  EXPECT_FLOAT_EQ(held.a, 1.f);
}

TEST_F(PointerFixture, TheSliderFollowsThePointerWhileHeld) {
  PointerRouter p(engine);
  auto* s = volume->GetComponent<Slider>();
  // The slider runs from -400 to +400 about the centre.
  Vec2 quarter = Centre({-200, -100}, 1280, 720), most = Centre({300, -100}, 1280, 720);
  p.Down(quarter.x, quarter.y, 1280, 720);
  EXPECT_NEAR(s->value(), 0.25f, 1e-3f);
  p.Move(most.x, most.y);
  p.Drag(1280, 720);
  EXPECT_NEAR(s->value(), 0.875f, 1e-3f);
  Vec2 past = Centre({900, -100}, 1280, 720);
  p.Move(past.x, past.y);
  p.Drag(1280, 720);
  EXPECT_FLOAT_EQ(s->value(), 1.f);
  p.Up(past.x, past.y, 1280, 720);
  p.Move(quarter.x, quarter.y);
  p.Drag(1280, 720);  // released: no longer follows
  EXPECT_FLOAT_EQ(s->value(), 1.f);
}

TEST_F(PointerFixture, TheScrollBarDragsByItsHandleJumpsOnTheTrackAndTakesTheWheel) {
  PointerRouter p(engine);
  auto* sb = strip->GetComponent<Scrollbar>();
  // Strip from -450 to +450; handle 300 long, at value 0 centred at -300.
  Vec2 grip = Centre({-280, -300}, 1920, 1080);
  p.Down(grip.x, grip.y, 1920, 1080);
  EXPECT_FLOAT_EQ(sb->value(), 0.f);  // grabbing the handle does not move it
  Vec2 moved = Centre({20, -300}, 1920, 1080);
  p.Move(moved.x, moved.y);
  p.Drag(1920, 1080);
  EXPECT_NEAR(sb->value(), 0.5f, 1e-3f);  // 300 of 600 free pixels
  p.Up(moved.x, moved.y, 1920, 1080);

  Vec2 end = Centre({440, -300}, 1920, 1080);
  p.Down(end.x, end.y, 1920, 1080);
  EXPECT_FLOAT_EQ(sb->value(), 1.f);
  p.Up(end.x, end.y, 1920, 1080);

  p.Move(end.x, end.y);
  p.Wheel(2, 1920, 1080);  // two notches up: back towards the start
  EXPECT_NEAR(sb->value(), 0.8f, 1e-4f);
  p.Wheel(-5, 1920, 1080);
  EXPECT_FLOAT_EQ(sb->value(), 1.f);
}

TEST_F(PointerFixture, ClicksLandOnTheSameButtonsInFourThreeAndUltrawideWindows) {
  for (auto [w, h] : {std::pair{1024, 768}, {2560, 1080}, {800, 1280}}) {
    marker->SetActive(true);
    PointerRouter p(engine);
    Vec2 on = Centre({150, 300}, w, h);
    p.Down(on.x, on.y, w, h);
    p.Up(on.x, on.y, w, h);
    EXPECT_FALSE(marker->activeSelf()) << w << "x" << h;
  }
}

}  // namespace
}  // namespace sky::desktop
