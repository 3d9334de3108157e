#include "app/desktop/CanvasMap.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky::desktop {

CanvasMapping CanvasMapping::Fit(Vec2 ref, int w, int h) {
  CanvasMapping m;
  m.windowWidth = w;
  m.windowHeight = h;
  if (ref.x <= 0 || ref.y <= 0 || w <= 0 || h <= 0) return m;
  m.scale = std::min(float(w) / ref.x, float(h) / ref.y);
  m.offsetX = (float(w) - ref.x * m.scale) * 0.5f;
  m.offsetY = (float(h) - ref.y * m.scale) * 0.5f;
  return m;
}

Vec2 CanvasMapping::ToCanvas(float wx, float wy) const {
  float fromBottom = float(windowHeight) - wy;
  return {(wx - offsetX) / scale, (fromBottom - offsetY) / scale};
}

Rect CanvasMapping::ToWindow(const Rect& r) const {
  return {offsetX + r.x * scale, offsetY + r.y * scale, r.width * scale, r.height * scale};
}

std::vector<Widget> CollectWidgets(const Engine& engine) {
  std::vector<Widget> out;
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt || !rt->IsActiveAndEnabled()) return;
    Widget w;
    w.object = &go;
    w.rect = rt;
    if (Canvas* c = rt->FindCanvas()) w.referenceResolution = c->referenceResolution;
    auto enabled = [](auto* c) { return c && c->enabled() ? c : nullptr; };
    w.image = enabled(go.GetComponent<Image>());
    w.rawImage = enabled(go.GetComponent<RawImage>());
    w.text = enabled(go.GetComponent<Text>());
    w.button = enabled(go.GetComponent<Button>());
    w.slider = enabled(go.GetComponent<Slider>());
    w.raycastTarget = (w.image && w.image->raycastTarget) || w.rawImage || w.button || w.slider;
    if (w.image || w.rawImage || w.text || w.button || w.slider) out.push_back(w);
  });
  return out;
}

Hit HitTest(const std::vector<Widget>& widgets, int ww, int wh, float wx, float wy) {
  Hit hit;
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    if (!it->raycastTarget) continue;
    Vec2 p = CanvasMapping::Fit(it->referenceResolution, ww, wh).ToCanvas(wx, wy);
    if (!it->rect->Contains(p)) continue;
    hit.hit = hit.target = it->object;
    // Events bubble to the nearest button or slider, as a label's image inside a button would.
    for (GameObject* g = it->object; g; g = g->parent()) {
      auto* b = g->GetComponent<Button>();
      auto* s = g->GetComponent<Slider>();
      if ((b && b->enabled()) || (s && s->enabled())) {
        hit.target = g;
        hit.button = b && b->enabled() ? b : nullptr;
        hit.slider = s && s->enabled() ? s : nullptr;
        break;
      }
    }
    return hit;
  }
  return hit;
}

float SliderValueAt(const Slider& slider, const Rect& rect, float canvasX) {
  float t = rect.width > 0 ? std::clamp((canvasX - rect.x) / rect.width, 0.f, 1.f) : 0.f;
  return slider.minValue() + t * (slider.maxValue() - slider.minValue());
}

}  // namespace sky::desktop
