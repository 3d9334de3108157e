// Widget rectangles: anchors, pivots and nesting in the canvas's reference resolution.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace sky {

void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}"; }

namespace {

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
  RectTransform* panel = Add(canvasObject, {"panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 500}, {0.5f, 0.5f}, {}});
  RectTransform* inner = Add(panel->gameObject(), {"inner", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}, {}});
  // An object without a rect in between passes its parent's through.
  GameObject* group = engine.CreateObject("group");
  group->SetParent(inner->gameObject());
  RectTransform* badge = Add(group, {"badge", {1, 0}, {1, 0}, {0, 0}, {40, 40}, {1, 0}, {}});

  EXPECT_EQ(panel->WorldRect(), (Rect{460, 290, 1000, 500}));
  EXPECT_EQ(inner->WorldRect(), (Rect{470, 300, 980, 480}));
  EXPECT_EQ(badge->WorldRect(), (Rect{1410, 300, 40, 40}));
  EXPECT_EQ(badge->FindCanvas(), canvas);
}

TEST_F(LayoutTest, CanvasResolutionAndNoCanvas) {
  canvas->referenceResolution = {1280, 720};
  RectTransform* full = Add(canvasObject, kCases[0]);
  EXPECT_EQ(full->WorldRect(), (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(canvasObject->GetComponent<RectTransform>()->WorldRect(), (Rect{0, 0, 1280, 720}));

  // Outside any canvas the default reference resolution applies.
  RectTransform* loose = Add(nullptr, kCases[3]);
  EXPECT_EQ(loose->WorldRect(), (Rect{860, 490, 200, 100}));
  EXPECT_EQ(loose->FindCanvas(), nullptr);
}

TEST_F(LayoutTest, ContainsForHitTesting) {
  RectTransform* button = Add(canvasObject, kCases[3]);  // {860, 490, 200, 100}
  struct {
    Vec2 p;
    bool inside;
  } points[] = {
      {{960, 540}, true},  {{860, 490}, true},  {{1060, 590}, true},   // centre and both corners
      {{859.9f, 540}, false}, {{960, 590.1f}, false}, {{0, 0}, false},
  };
  for (auto& pt : points) EXPECT_EQ(button->Contains(pt.p), pt.inside) << pt.p.x << "," << pt.p.y;
}

}  // namespace
}  // namespace sky
