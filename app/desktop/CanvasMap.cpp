/*
 * Places the game's widgets in the window and finds the one under the pointer. CollectWidgets lays
 * each widget out on its canvas, maps it to window pixels and records its clip and look; HitTest
 * then searches that list from the end, so later widgets count as on top. Mapped boxes measure y
 * from the bottom while pointer positions measure it from the top, so y is flipped before the two
 * are compared. The last functions work out tints and the positions of sliders and scroll handles.
 */
#include "app/desktop/CanvasMap.h"

#include <algorithm>
#include <map>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky::desktop {

// Shows the whole canvas, centred, with bars on the longer side: 1920 x 1080 in a 1280 x 1024
// window scales by 2/3 to 1280 x 720 and leaves 152 pixels below and above. An empty canvas or
// window keeps the default scale, which avoids a division by zero later.
CanvasMapping CanvasMapping::Fit(Vec2 ref, int w, int h) {
  CanvasMapping m;
  m.windowWidth = w;
  m.windowHeight = h;
  m.canvasSize = ref;
  if (ref.x <= 0 || ref.y <= 0 || w <= 0 || h <= 0) return m;
  m.scale = std::min(float(w) / ref.x, float(h) / ref.y);
  m.offsetX = (float(w) - ref.x * m.scale) * 0.5f;
  m.offsetY = (float(h) - ref.y * m.scale) * 0.5f;
  return m;
}

// Uses Fit's scale but grows the canvas to fill the window, with no bars: 1920 x 1080 in 1280 x
// 1024 becomes a canvas of 1920 x 1536.
CanvasMapping CanvasMapping::Expand(Vec2 ref, int w, int h) {
  CanvasMapping m = Fit(ref, w, h);
  m.offsetX = m.offsetY = 0;
  if (w > 0 && h > 0) m.canvasSize = {float(w) / m.scale, float(h) / m.scale};
  return m;
}

// Undoes ToWindow and also flips y, because the point comes from the top left: with Fit's 1280 x
// 1024 example, (640, 512) gives (960, 540), the canvas centre.
Vec2 CanvasMapping::ToCanvas(float wx, float wy) const {
  float fromBottom = float(windowHeight) - wy;
  return {(wx - offsetX) / scale, (fromBottom - offsetY) / scale};
}

Rect CanvasMapping::ToWindow(const Rect& r) const {
  return {offsetX + r.x * scale, offsetY + r.y * scale, r.width * scale, r.height * scale};
}

Rect LayoutIn(const RectTransform& rt, Vec2 canvasSize) { return rt.LaidOutIn({0, 0, canvasSize.x, canvasSize.y}); }

namespace {

// The strongest look the buttons above a widget give it: a dimmed button dims its whole face,
// labels and icons included; a held one darkens it.
WidgetLook LookOf(GameObject& go, const GameObject* hovered) {
  WidgetLook look = WidgetLook::Normal;
  // Stops below the canvas. A disabled button returns at once and so beats a press found further
  // down; hover only replaces Normal, so it never hides a press.
  for (GameObject* g = &go; g && !g->GetComponent<Canvas>(); g = g->parent()) {
    auto* b = g->GetComponent<Button>();
    if (!b || !b->enabled()) continue;
    if (!b->interactable) return WidgetLook::Disabled;
    if (b->isPressed)
      look = WidgetLook::Pressed;
    else if (look == WidgetLook::Normal && g == hovered)
      look = WidgetLook::Hovered;
  }
  return look;
}

// Rects that do not meet give a size of zero, not a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Inside(const Rect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

}  // namespace

// Starts at `go` itself, so a scroll view finds itself; null gives null.
GameObject* ScrollViewOf(GameObject* go) {
  for (GameObject* g = go; g && !g->GetComponent<Canvas>(); g = g->parent())
    if (auto* s = g->GetComponent<ScrollRect>(); s && s->enabled()) return g;
  return nullptr;
}

std::vector<Widget> CollectWidgets(const Engine& engine, int ww, int wh, const GameObject* hovered) {
  std::vector<Widget> out;
  // Widgets of one canvas share a mapping; the null key serves those without a canvas, laid out
  // for 1920 x 1080.
  std::map<const Canvas*, CanvasMapping> maps;
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt || !rt->IsActiveAndEnabled()) return;
    auto enabled = [](auto* c) { return c && c->enabled() ? c : nullptr; };
    Widget w;
    w.image = enabled(go.GetComponent<Image>());
    w.rawImage = enabled(go.GetComponent<RawImage>());
    w.text = enabled(go.GetComponent<Text>());
    w.button = enabled(go.GetComponent<Button>());
    w.slider = enabled(go.GetComponent<Slider>());
    w.scrollbar = enabled(go.GetComponent<Scrollbar>());
    if (!w.image && !w.rawImage && !w.text && !w.button && !w.slider && !w.scrollbar) return;
    w.object = &go;
    w.rect = rt;
    Canvas* c = rt->FindCanvas();
    auto found = maps.find(c);
    if (found == maps.end())
      found = maps.emplace(c, CanvasMapping::Expand(c ? c->referenceResolution : Vec2(1920, 1080), ww, wh)).first;
    w.map = found->second;
    w.canvasRect = LayoutIn(*rt, w.map.canvasSize);
    w.box = w.map.ToWindow(w.canvasRect);
    w.look = LookOf(go, hovered);
    // Every scroll view above (not the viewport itself) clips it.
    for (GameObject* g = go.parent(); g && !g->GetComponent<Canvas>(); g = g->parent()) {
      auto* sr = g->GetComponent<ScrollRect>();
      auto* vrt = g->GetComponent<RectTransform>();
      if (!sr || !sr->enabled() || !vrt) continue;
      Rect view = w.map.ToWindow(LayoutIn(*vrt, w.map.canvasSize));
      // The clip means nothing until `clipped` is set, so the first view is taken whole and outer
      // ones shrink it.
      w.clip = w.clipped ? Intersect(w.clip, view) : view;
      w.clipped = true;
    }
    // Text alone takes no clicks, so a plain label lets them through to what lies beneath.
    w.raycastTarget = (w.image && w.image->raycastTarget) || w.rawImage || w.button || w.slider || w.scrollbar;
    out.push_back(w);
  });
  return out;
}

// The result points into `widgets`, so it holds only while that vector lives and stays unchanged.
Hit HitTest(const std::vector<Widget>& widgets, float wx, float wy) {
  Hit hit;
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    if (!it->raycastTarget) continue;
    float y = float(it->map.windowHeight) - wy;
    // Edges count as inside, so a full-window panel takes a click on the last pixel row.
    if (!Inside(it->box, wx, y) || (it->clipped && !Inside(it->clip, wx, y))) continue;
    hit.hit = hit.target = it->object;
    hit.widget = &*it;
    // Events bubble to the nearest control, as a label's image inside a button would.
    for (GameObject* g = it->object; g; g = g->parent()) {
      auto* bt = g->GetComponent<Button>();
      auto* s = g->GetComponent<Slider>();
      auto* sb = g->GetComponent<Scrollbar>();
      bt = bt && bt->enabled() ? bt : nullptr;
      s = s && s->enabled() ? s : nullptr;
      sb = sb && sb->enabled() ? sb : nullptr;
      if (bt || s || sb) {
        hit.target = g;
        hit.button = bt;
        hit.slider = s;
        hit.scrollbar = sb;
        // For an icon inside a button, `hit` stays the icon while target and widget move to the
        // button; widget is null when the button has no entry in the list.
        if (g != it->object) {
          hit.widget = nullptr;
          for (const Widget& w : widgets)
            if (w.object == g) hit.widget = &w;
        }
        break;
      }
    }
    // The topmost target ends the search even with no control above it, so a panel shields the
    // buttons behind it.
    return hit;
  }
  return hit;
}

Color Looked(Color c, WidgetLook look) {
  switch (look) {
    case WidgetLook::Normal: return c;
    case WidgetLook::Hovered:
      // The added 0.03 lightens black too, which scaling alone would leave unchanged.
      return {std::min(1.f, c.r * 1.12f + 0.03f), std::min(1.f, c.g * 1.12f + 0.03f),
              std::min(1.f, c.b * 1.12f + 0.03f), c.a};
    case WidgetLook::Pressed: return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
    case WidgetLook::Disabled: {
      // Blends towards a darker grey and fades: white becomes 0.45 + 0.44 = 0.89 at 55% of its
      // alpha.
      float grey = (c.r + c.g + c.b) / 3;
      return {0.45f * c.r + 0.55f * grey * 0.8f, 0.45f * c.g + 0.55f * grey * 0.8f, 0.45f * c.b + 0.55f * grey * 0.8f,
              c.a * 0.55f};
    }
  }
  return c;
}

float SliderValueAt(const Slider& slider, const Rect& rect, float x) {
  // A rect without width yields the minimum. For a range of 0 to 10 on a rect from 100 to 300, x =
  // 150 gives 2.5.
  float t = rect.width > 0 ? std::clamp((x - rect.x) / rect.width, 0.f, 1.f) : 0.f;
  return slider.minValue() + t * (slider.maxValue() - slider.minValue());
}

// The handle takes `size` of the track, at least 5%, and `value` shares out the rest: on a 200
// wide track, size 0.25 and value 0.5 give a 50 wide handle starting at 75. A square track counts
// as horizontal.
Rect ScrollHandle(const Rect& track, float value, float size) {
  size = std::clamp(size, 0.05f, 1.f);
  value = std::clamp(value, 0.f, 1.f);
  if (track.width >= track.height) {
    float w = track.width * size;
    return {track.x + (track.width - w) * value, track.y, w, track.height};
  }
  float h = track.height * size;
  return {track.x, track.y + (track.height - h) * value, track.width, h};
}

// Gives the value that centres the handle on `p`, so size must be clamped as in ScrollHandle: 100
// along that same track gives (100 - 25) / 150 = 0.5.
float ScrollValueAt(const Rect& track, float size, Vec2 p) {
  size = std::clamp(size, 0.05f, 1.f);
  bool across = track.width >= track.height;
  float len = across ? track.width : track.height;
  float free = len * (1 - size);
  // A handle as long as its track cannot move, and dividing by its free room would fail.
  if (free <= 0) return 0;
  float at = across ? p.x - track.x : p.y - track.y;
  return std::clamp((at - len * size * 0.5f) / free, 0.f, 1.f);
}

}  // namespace sky::desktop
