// Widget layout: a canvas with a reference resolution, and rectangles anchored inside their parent's.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class Registry;

// Axis-aligned rectangle in canvas pixels; origin at the bottom-left, y up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool operator==(const Rect&) const = default;
};

// Root of a widget tree; every layout below it is in its reference resolution.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  Rect PixelRect() const { return {0, 0, referenceResolution.x, referenceResolution.y}; }
  static void reflect(Registry& r);
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // pivot relative to the anchors' reference point
  Vec2 sizeDelta{100, 100};     // size beyond the distance between the anchors
  Vec2 pivot{0.5f, 0.5f};

  // The rectangle in canvas pixels, laid out through every ancestor with a RectTransform up to
  // the nearest Canvas (1920x1080 when there is none).
  Rect WorldRect() const;
  // The same layout inside a canvas rectangle of the caller's (a window's, say).
  Rect LaidOutIn(const Rect& canvas) const;
  bool Contains(Vec2 canvasPoint) const;
  // The nearest Canvas on this object or above it, or null.
  Canvas* FindCanvas() const;

  static void reflect(Registry& r);
};

// The rectangle a child with these anchors gets inside `parent`.
Rect LayoutRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta, Vec2 pivot);

}  // namespace sky
