// Canvas to window mapping and which widget a click lands on.
#include <gtest/gtest.h>

#include "WidgetCanvas.h"
#include "app/desktop/CanvasMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky::desktop {
namespace {

struct FitCase {
  int w, h;
  float scale, offsetX, offsetY;
};

const FitCase kFits[] = {
    {1920, 1080, 1, 0, 0},
    {960, 540, 0.5f, 0, 0},
    {3000, 1080, 1, 540, 0},  // wider: bars left and right
    {1920, 1920, 1, 0, 420},  // taller: bars top and bottom
    {1000, 1000, 1000.f / 1920.f, 0, (1000 - 1080 * (1000.f / 1920.f)) / 2},
};

TEST(CanvasMapping, FitsKeepingTheAspect) {
  for (const FitCase& c : kFits) {
    CanvasMapping m = CanvasMapping::Fit({1920, 1080}, c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(m.offsetX, c.offsetX, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(m.offsetY, c.offsetY, 1e-3f) << c.w << "x" << c.h;
  }
}

TEST(CanvasMapping, WindowTopLeftIsCanvasTopAndRoundTrips) {
  CanvasMapping m = CanvasMapping::Fit({1920, 1080}, 3000, 1080);
  Vec2 p = m.ToCanvas(540, 0);  // SDL's origin is the top-left
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 1080);
  Rect r = m.ToWindow({100, 200, 300, 400});
  EXPECT_EQ(r, (Rect{640, 200, 300, 400}));
  // The window point at a rectangle's GL corner maps back to the canvas corner.
  Vec2 back = m.ToCanvas(r.x, float(m.windowHeight) - r.y);
  EXPECT_FLOAT_EQ(back.x, 100);
  EXPECT_FLOAT_EQ(back.y, 200);
}

struct ExpandCase {
  int w, h;
  float scale, canvasW, canvasH;
};

// The reference resolution fits inside; the canvas grows along the window's longer side.
const ExpandCase kExpands[] = {
    {1920, 1080, 1, 1920, 1080},
    {1280, 720, 2.f / 3.f, 1920, 1080},
    {1024, 768, 1024.f / 1920.f, 1920, 1440},  // 4:3: taller canvas, no bands top and bottom
    {3440, 1440, 4.f / 3.f, 2580, 1080},       // ultrawide: wider canvas, no bands at the sides
    {1080, 1920, 0.5625f, 1920, 3413.3333f},   // portrait
};

TEST(CanvasMapping, ExpandCoversTheWholeWindowOfAnyShape) {
  for (const ExpandCase& c : kExpands) {
    CanvasMapping m = CanvasMapping::Expand({1920, 1080}, c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(m.canvasSize.x, c.canvasW, 1e-2f) << c.w << "x" << c.h;
    EXPECT_NEAR(m.canvasSize.y, c.canvasH, 1e-2f) << c.w << "x" << c.h;
    Rect all = m.ToWindow({0, 0, m.canvasSize.x, m.canvasSize.y});
    EXPECT_NEAR(all.x, 0, 1e-3f);
    EXPECT_NEAR(all.y, 0, 1e-3f);
    EXPECT_NEAR(all.width, float(c.w), 1e-2f);
    EXPECT_NEAR(all.height, float(c.h), 1e-2f);
  }
}

TEST(CanvasMapping, DegenerateWindowKeepsUnitScale) {
  CanvasMapping m = CanvasMapping::Fit({1920, 1080}, 0, 0);
  EXPECT_FLOAT_EQ(m.scale, 1);
}

// A canvas with a full-screen backdrop, a button with a label and an icon, a hold pad with no
// button, a see-through hint and a pop-up that starts hidden over the button.
class HitTestFixture : public WidgetCanvas {
 public:
  void SetUp() override {
    WidgetCanvas::SetUp();
    backdrop = Add(canvas, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop->AddComponent<Image>();
    button = Add(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    GameObject* label = Add(button, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label->AddComponent<Text>()->text = "PLAY";
    icon = Add(button, "Icon", {0, 0.5f}, {0, 0.5f}, {50, 0}, {60, 60});
    icon->AddComponent<Image>();
    pad = Add(canvas, "Pad", {0, 0}, {0, 0}, {100, 100}, {200, 200});
    pad->AddComponent<Image>();
    GameObject* hint = Add(canvas, "Hint", {0, 0}, {0, 0}, {100, 100}, {200, 200});
    hint->AddComponent<Image>()->raycastTarget = false;
    popup = Add(canvas, "Popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    popup->AddComponent<Image>();
    popup->SetActive(false);
  }
  // A window of the reference size: window y runs down from the top.
  Hit At(float canvasX, float canvasY) { return HitTest(CollectWidgets(engine, 1920, 1080), canvasX, 1080 - canvasY); }

  GameObject *backdrop, *button, *icon, *pad, *popup;
};

TEST_F(HitTestFixture, TopMostTargetWinsAndEventsBubbleToTheButton) {
  struct Case {
    const char* what;
    float x, y;
    GameObject* HitTestFixture::*hit;
    GameObject* HitTestFixture::*target;
    bool button;
  };
  const Case cases[] = {
      {"the button's face", 1000, 540, &HitTestFixture::button, &HitTestFixture::button, true},
      {"its icon bubbles to it", 790, 540, &HitTestFixture::icon, &HitTestFixture::button, true},
      {"a pad without a button keeps the events", 110, 110, &HitTestFixture::pad, &HitTestFixture::pad, false},
      {"the backdrop", 1800, 1000, &HitTestFixture::backdrop, &HitTestFixture::backdrop, false},
  };
  for (const Case& c : cases) {
    Hit h = At(c.x, c.y);
    EXPECT_EQ(h.hit, this->*c.hit) << c.what;
    EXPECT_EQ(h.target, this->*c.target) << c.what;
    EXPECT_EQ(h.button != nullptr, c.button) << c.what;
  }
}

TEST_F(HitTestFixture, AShownPopupBlocksWhatIsBelowUntilHiddenAgain) {
  popup->SetActive(true);
  Hit h = At(1000, 540);
  EXPECT_EQ(h.target, popup);
  EXPECT_EQ(h.button, nullptr);
  popup->SetActive(false);
  EXPECT_EQ(At(1000, 540).target, button);
}

TEST_F(HitTestFixture, OtherWindowShapesStretchTheBackdropAndKeepAnchors) {
  struct Case {
    int w, h;
    Rect backdrop, play, pad;  // window pixels, bottom-left origin
  };
  const Case cases[] = {
      // Ultrawide 3000x1080: the canvas is 3000 wide; the centred button stays centred, the pad
      // keeps to the bottom-left corner.
      {3000, 1080, {0, 0, 3000, 1080}, {1300, 440, 400, 200}, {0, 0, 200, 200}},
      // 4:3 1024x768: scale 0.5333, canvas 1920x1440.
      {1024, 768, {0, 0, 1024, 768}, {405.3333f, 330.6667f, 213.3333f, 106.6667f}, {0, 0, 106.6667f, 106.6667f}},
  };
  for (const Case& c : cases) {
    std::vector<Widget> all = CollectWidgets(engine, c.w, c.h);
    for (auto [obj, want] : {std::pair{backdrop, c.backdrop}, {button, c.play}, {pad, c.pad}}) {
      const Widget* w = Find(all, obj);
      ASSERT_NE(w, nullptr);
      EXPECT_NEAR(w->box.x, want.x, 1e-2f) << obj->GetName() << " " << c.w;
      EXPECT_NEAR(w->box.y, want.y, 1e-2f) << obj->GetName() << " " << c.w;
      EXPECT_NEAR(w->box.width, want.width, 1e-2f) << obj->GetName() << " " << c.w;
      EXPECT_NEAR(w->box.height, want.height, 1e-2f) << obj->GetName() << " " << c.w;
    }
    // The far corners of the window land on the backdrop, the centre on the button.
    EXPECT_EQ(HitTest(all, 1, 1).target, backdrop) << c.w;
    EXPECT_EQ(HitTest(all, float(c.w) - 1, float(c.h) - 1).target, backdrop) << c.w;
    EXPECT_EQ(HitTest(all, float(c.w) / 2, float(c.h) / 2).target, button) << c.w;
  }
}

TEST_F(HitTestFixture, DrawOrderIsParentBeforeChildren) {
  std::vector<Widget> w = CollectWidgets(engine, 1920, 1080);
  std::vector<std::string> names;
  for (const Widget& x : w) names.push_back(x.object->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Backdrop", "Play", "Label", "Icon", "Pad", "Hint"}));
}

TEST(SliderValue, FollowsThePointerAcrossItsRect) {
  Slider s;
  s.SetMinValue(-80);
  s.SetMaxValue(20);
  Rect r{100, 0, 200, 20};
  EXPECT_FLOAT_EQ(SliderValueAt(s, r, 100), -80);
  EXPECT_FLOAT_EQ(SliderValueAt(s, r, 200), -30);
  EXPECT_FLOAT_EQ(SliderValueAt(s, r, 999), 20);
  EXPECT_FLOAT_EQ(SliderValueAt(s, r, -5), -80);
  EXPECT_FLOAT_EQ(SliderValueAt(s, {0, 0, 0, 0}, 50), -80);
}

}  // namespace
}  // namespace sky::desktop
