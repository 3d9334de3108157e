// Widget rectangles: anchors, pivots and nesting in the canvas's reference resolution.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace sky {

// Checks the rectangles that anchors, pivot, position and size give a widget, and how a scroll bar
// and a drag move a strip behind a viewport. The fixture makes a canvas, and its Add turns a table
// row into a widget whose WorldRect is compared with the expected one. The scroll tests build on
// that fixture, so their canvas must be set up first. GoogleTest calls PrintTo to show a Rect in a
// failure message.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

// `expect` is read by the table test alone; tests that build a row by hand leave it empty and
// state their rectangles themselves.
struct LayoutCase {
  const char* what;
  Vec2 anchorMin, anchorMax, position, size, pivot;
  Rect expect;
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvasObject = engine.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>();
  }
  // The parent may be null, which leaves the widget outside any canvas.
  RectTransform* Add(GameObject* parent, const LayoutCase& c) {
    GameObject* go = engine.CreateObject(c.what);
    go->SetParent(parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    rt->pivot = c.pivot;
    return rt;
  }
  Engine engine;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

// Size is the anchor span times the parent's size plus the size field, and the pivot is the point
// of the widget that lands on the anchor. With a margin: 1920 - 100 = 1820 wide, and 960 - 1820 /
// 2 = 50 for x. The top-right corner gives 1920 - 20 - 300 = 1600, and y grows upwards, so the top
// bar starts at 1080 - 120 = 960. Other tests use rows 0 and 3 by index, so keep their places.
const LayoutCase kCases[] = {
    {"stretch fills the canvas", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0, 1920, 1080}},
    {"stretch with a margin", {0, 0}, {1, 1}, {0, 0}, {-100, -80}, {0.5f, 0.5f}, {50, 40, 1820, 1000}},
    {"stretch moved", {0, 0}, {1, 1}, {30, -20}, {0, 0}, {0.5f, 0.5f}, {30, -20, 1920, 1080}},
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}, {860, 490, 200, 100}},
    {"centre offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {0.5f, 0.5f}, {960, 440, 200, 100}},
    {"top-right corner", {1, 1}, {1, 1}, {-20, -20}, {300, 200}, {1, 1}, {1600, 860, 300, 200}},
    {"bottom-left corner", {0, 0}, {0, 0}, {10, 10}, {64, 64}, {0, 0}, {10, 10, 64, 64}},
    {"top bar", {0, 1}, {1, 1}, {0, 0}, {0, 120}, {0.5f, 1}, {0, 960, 1920, 120}},
    {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 1}, {960, 440, 100, 100}},
};

TEST_F(LayoutTest, AnchorsInTheReferenceCanvas) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Add(canvasObject, c)->WorldRect(), c.expect);
  }
}

TEST_F(LayoutTest, NestedRectsLayOutInsideTheirParent) {
  // A 1000x500 panel in the centre, a stretched child with a 10 px inset, a corner badge in it.
  RectTransform* panel =
      Add(canvasObject, {"panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 500}, {0.5f, 0.5f}, {}});
  // The stretched size is 1000 - 20 by 500 - 20, centred in the panel, which leaves 10 px on each
  // side.
  RectTransform* inner = Add(panel->gameObject(), {"inner", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {}});
  // An object without a rect in between passes its parent's through.
  GameObject* group = engine.CreateObject("group");
  group->SetParent(inner->gameObject());
  RectTransform* badge = Add(group, {"badge", {1, 0}, {1, 0}, {0, 0}, {40, 40}, {1, 0}, {}});

  EXPECT_EQ(panel->WorldRect(), (Rect{460, 290, 1000, 500}));
  EXPECT_EQ(inner->WorldRect(), (Rect{470, 300, 980, 480}));
  // The right edge of `inner` is 470 + 980 = 1450, less the badge's 40 gives 1410. Had the group
  // cut the chain, the badge would not follow `inner`.
  EXPECT_EQ(badge->WorldRect(), (Rect{1410, 300, 40, 40}));
  EXPECT_EQ(badge->FindCanvas(), canvas);
}

TEST_F(LayoutTest, CanvasResolutionAndNoCanvas) {
  canvas->referenceResolution = {1280, 720};
  RectTransform* full = Add(canvasObject, kCases[0]);
  EXPECT_EQ(full->WorldRect(), (Rect{0, 0, 1280, 720}));
  // The canvas object's own rect follows the resolution too, though no anchors or size were set on
  // it.
  EXPECT_EQ(canvasObject->GetComponent<RectTransform>()->WorldRect(), (Rect{0, 0, 1280, 720}));

  // Outside any canvas the default reference resolution applies.
  RectTransform* loose = Add(nullptr, kCases[3]);
  EXPECT_EQ(loose->WorldRect(), (Rect{860, 490, 200, 100}));
  EXPECT_EQ(loose->FindCanvas(), nullptr);
}

TEST_F(LayoutTest, ContainsForHitTesting) {
  RectTransform* button = Add(canvasObject, kCases[3]);  // {860, 490, 200, 100}
  // The edges count as inside: 860 + 200 = 1060 and 490 + 100 = 590 still hit, and a tenth of a
  // pixel further misses.
  struct {
    Vec2 p;
    bool inside;
  } points[] = {
      {{960, 540}, true},     {{860, 490}, true},     {{1060, 590}, true},  // centre and both corners
      {{859.9f, 540}, false}, {{960, 590.1f}, false}, {{0, 0}, false},
  };
  for (auto& pt : points) EXPECT_EQ(button->Contains(pt.p), pt.inside) << pt.p.x << "," << pt.p.y;
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// A strip of 2000 px behind a 500 px viewport: the bar's value places it, a drag moves the bar.
class ScrollRectTest : public LayoutTest {
 protected:
  // The base SetUp must come first, since it makes the canvas that the viewport is added to.
  void SetUp() override {
    LayoutTest::SetUp();
    RectTransform* viewport = Add(canvasObject, {"viewport", {0, 0}, {0, 0}, {100, 100}, {500, 200}, {0, 0}, {}});
    strip = Add(viewport->gameObject(), {"content", {0, 0.5f}, {0, 0.5f}, {0, 0}, {2000, 200}, {0, 0.5f}, {}});
    bar = engine.CreateObject("bar")->AddComponent<Scrollbar>();
    scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->content = strip;
    scroll->horizontalScrollbar = bar;
  }
  RectTransform* strip = nullptr;
  Scrollbar* bar = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, ValuePlacesTheContent) {
  EXPECT_FLOAT_EQ(scroll->Overflow(), 1500);
  struct {
    // x is minus the value times the overflow of 1500, so 0.25 gives -375 and 0.74 gives -1110.
    float value, x;
  } cases[] = {{0, 0}, {0.25f, -375}, {0.74f, -1110}, {1, -1500}};
  for (auto c : cases) {
    bar->SetValue(c.value);
    // Called by hand because no frame runs here; the content is placed in this call, not in
    // SetValue.
    scroll->LateUpdate();
    EXPECT_FLOAT_EQ(strip->anchoredPosition.x, c.x) << c.value;
    EXPECT_FLOAT_EQ(strip->WorldRect().x, 100 + c.x) << c.value;
  }
}

TEST_F(ScrollRectTest, DragMovesTheBarWithinItsRange) {
  bar->SetValue(0.5f);
  scroll->OnPointerDown({300, 150});
  scroll->OnDrag({150, 150});  // strip pulled left by 150 of its 1500 px overflow
  // 150 / 1500 = 0.1 added to the 0.5 at the press; pulling the strip left raises the value.
  EXPECT_FLOAT_EQ(bar->value(), 0.6f);
  scroll->OnDrag({-2000, 150});
  EXPECT_FLOAT_EQ(bar->value(), 1);
  // A strip that fits its viewport does not scroll.
  strip->sizeDelta = {400, 200};
  // Back to 0, because the drag above left the bar at 1 and any movement must show.
  bar->SetValue(0);
  scroll->OnPointerDown({300, 150});
  scroll->OnDrag({100, 150});
  EXPECT_FLOAT_EQ(bar->value(), 0);
  // 400 - 500 is negative, but the overflow stops at 0, so a drag has nothing to divide its
  // distance over.
  EXPECT_FLOAT_EQ(scroll->Overflow(), 0);
}

}  // namespace
}  // namespace sky
