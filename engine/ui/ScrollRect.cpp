/*
 * Keeps a strip's horizontal offset in step with a scroll bar: a drag changes only the bar's
 * value, and LateUpdate turns that value into the content's position.
 */
#include "ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace sky {

float ScrollRect::Overflow() const {
  RectTransform* c = content.Get();
  RectTransform* viewport = gameObject()->GetComponent<RectTransform>();
  if (!c || !viewport) return 0;
  return std::max(0.f, c->WorldRect().width - viewport->WorldRect().width);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  float value = horizontalScrollbar ? horizontalScrollbar->value() : 0;
  c->anchoredPosition.x = -value * Overflow();
}

void ScrollRect::OnPointerDown(const PointerEvent& e) { dragX_ = e.x; }

void ScrollRect::OnDrag(const PointerEvent& e) {
  float overflow = Overflow();
  Scrollbar* bar = horizontalScrollbar.Get();
  // Pixels become a share of the overflow: with 400 to spare, moving 100 to the left adds 0.25.
  // The overflow test also keeps the division off zero.
  if (bar && overflow > 0) bar->SetValue(bar->value() - (e.x - dragX_) / overflow);
  dragX_ = e.x;
}

void ScrollRect::reflect(Registry& r) {
  r.type<ScrollRect>("ScrollRect")
      .field("content", &ScrollRect::content)
      .field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
}

}  // namespace sky
