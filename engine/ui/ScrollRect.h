// ScrollRect: a horizontal strip seen through its viewport (the object carrying this). The
// scroll bar's value places the content; dragging the strip moves the scroll bar. Front ends
// clip the content to the viewport's rectangle.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace sky {

class ScrollRect : public Component {
 public:
  Ref<RectTransform> content;  // anchored and pivoted at its left edge
  Ref<Scrollbar> horizontalScrollbar;

  // How far the content reaches past the viewport, in canvas pixels (0 when it fits).
  float Overflow() const;
  // Places the content for the scroll bar's value; runs every frame so a value set by code
  // or by the bar itself shows at once.
  void LateUpdate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

  static void reflect(Registry& r);

 private:
  float dragX_ = 0;
};

}  // namespace sky
