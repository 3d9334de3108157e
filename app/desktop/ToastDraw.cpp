#include "app/desktop/ToastDraw.h"

namespace sky::desktop {

void DrawToast(Renderer& r, const Toasts& toasts, const std::optional<Rect>& popup, int width, int height) {
  const std::string* text = toasts.Current();
  if (!text) return;
  float a = float(toasts.Alpha());
  Rect box = ToastBox(width, height, popup);
  float pad = box.height * 0.2f;
  r.DrawRect(box, {0.05f, 0.07f, 0.1f, a});
  r.DrawText(*text, box.height * 0.42f, {box.x + pad, box.y, box.width - 2 * pad, box.height}, 1, {1, 1, 1, a});
}

}  // namespace sky::desktop
