/*
 * Places the current toast with ToastBox, clear of a given panel or else of the pop-up, and draws
 * it as a dark box with white text sharing one alpha.
 */
#include "app/desktop/ToastDraw.h"

namespace sky::desktop {

Rect ToastPlace(const std::vector<Widget>& widgets, const std::optional<Rect>& over, int width, int height) {
  return ToastBox(width, height, over ? over : PopupBox(widgets, width, height));
}

void DrawToast(Renderer& r, const Toasts& toasts, const std::vector<Widget>& widgets, const std::optional<Rect>& over,
               int width, int height) {
  const std::string* text = toasts.Current();
  if (!text) return;  // the pop-up is looked for only when there is a toast to place
  float a = float(toasts.Alpha());
  Rect box = ToastPlace(widgets, over, width, height);
  // Sizes follow the box: 96 high gives 19.2 of padding at each side and text of 40.32.
  float pad = box.height * 0.2f;
  r.DrawRect(box, {0.05f, 0.07f, 0.1f, a});
  r.DrawText(*text, box.height * 0.42f, {box.x + pad, box.y, box.width - 2 * pad, box.height}, 1, {1, 1, 1, a});
}

}  // namespace sky::desktop
