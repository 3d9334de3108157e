/*
 * Turns anchors, offsets and pivots into rectangles in canvas pixels. WorldRect finds the canvas
 * and passes its rectangle to LaidOutIn, which climbs the ancestors and applies LayoutRect once
 * per level. Contains tests a point against that result. Nothing is cached, so each query walks
 * the hierarchy again and sees current field values.
 */
#include "RectTransform.h"

#include "engine/core/Reflection.h"

namespace sky {

namespace {
const Rect kDefaultCanvas{0, 0, 1920, 1080};
}

// With the default fields in a 1920x1080 parent, both anchors land on (960, 540), the size is
// 100x100 and the corner comes out at (910, 490).
Rect LayoutRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta, Vec2 pivot) {
  Vec2 lo = parent.min() + anchorMin * Vec2(parent.width, parent.height);
  Vec2 hi = parent.min() + anchorMax * Vec2(parent.width, parent.height);
  Vec2 size = (hi - lo) + sizeDelta;
  Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  Vec2 corner = pivotAt - size * pivot;
  return {corner.x, corner.y, size.x, size.y};
}

Rect RectTransform::WorldRect() const {
  if (!gameObject()) return kDefaultCanvas;
  const Canvas* c = FindCanvas();
  return LaidOutIn(c ? c->PixelRect() : kDefaultCanvas);
}

Rect RectTransform::LaidOutIn(const Rect& canvas) const {
  GameObject* go = gameObject();
  if (!go || go->GetComponent<Canvas>()) return canvas;
  Rect parent = canvas;
  // Ancestors without a RectTransform are skipped. The first one that has it recurses for
  // everything above itself, so the loop must stop there.
  for (GameObject* p = go->parent(); p && !p->GetComponent<Canvas>(); p = p->parent())
    if (const RectTransform* rt = p->GetComponent<RectTransform>()) {
      parent = rt->LaidOutIn(canvas);
      break;
    }
  return LayoutRect(parent, anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot);
}

bool RectTransform::Contains(Vec2 canvasPoint) const {
  Rect r = WorldRect();
  // Edges count as inside, so a full-screen panel takes a click on the last pixel row.
  return canvasPoint.x >= r.x && canvasPoint.x <= r.x + r.width && canvasPoint.y >= r.y &&
         canvasPoint.y <= r.y + r.height;
}

Canvas* RectTransform::FindCanvas() const {
  for (GameObject* p = gameObject(); p; p = p->parent())
    if (Canvas* c = p->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Canvas::reflect(Registry& r) {
  r.type<Canvas>("Canvas").field("referenceResolution", &Canvas::referenceResolution);
}

void RectTransform::reflect(Registry& r) {
  r.type<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("pivot", &RectTransform::pivot);
}

}  // namespace sky
