#include "app/desktop/Toasts.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky::desktop {

std::string Toasts::OneLine(const std::string& text) {
  // Up to the first line break, and at most kMaxChars characters (UTF-8 sequences kept whole).
  const size_t end = std::min(text.find_first_of("\r\n"), text.size());
  size_t at = 0, chars = 0;
  while (at < end && chars < kMaxChars) {
    ++at;
    while (at < end && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    ++chars;
  }
  if (at == text.size()) return text;
  std::string cut = text.substr(0, at);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + "\u2026";
}

void Toasts::Push(std::string text) {
  // A reminder title of 200 kB must not draw a wall of text over the game.
  text = OneLine(text);
  if (text.empty()) return;
  if (!queue_.empty() && queue_.back() == text) return;
  queue_.push_back(std::move(text));
  // Drop the oldest waiting ones, never the one on screen.
  while (queue_.size() > kMaxQueued) queue_.erase(queue_.begin() + 1);
}

void Toasts::Update(double realSeconds) {
  if (queue_.empty()) return;
  shown_ += std::max(0.0, realSeconds);
  if (shown_ < kSeconds) return;
  queue_.pop_front();
  shown_ = 0;
}

double Toasts::Alpha() const {
  if (queue_.empty()) return 0;
  // At 0.125 s and at 2.875 s the opacity is 0.5.
  double in = shown_ / kFade, out = (kSeconds - shown_) / kFade;
  return std::clamp(std::min(in, out), 0.0, 1.0);
}

std::optional<Rect> PopupBox(const std::vector<Widget>& widgets, int width, int height) {
  auto shade = [&](const Widget& w) {
    // Opaque, it is a screen of its own (the level map, the loading screen), not a pop-up's dimming.
    return w.image && w.image->color.a >= 0.5f && w.image->color.a < 1 && w.box.x <= 0 && w.box.y <= 0 &&
           w.box.x + w.box.width >= float(width) && w.box.y + w.box.height >= float(height);
  };
  auto last = std::find_if(widgets.rbegin(), widgets.rend(), shade);
  if (last == widgets.rend()) return std::nullopt;
  std::optional<Rect> box;
  for (auto it = last.base(); it != widgets.end(); ++it) {
    bool seen = (it->image && it->image->color.a > 0) || it->rawImage || (it->text && !it->text->text.empty());
    if (!seen || it->box.width <= 0 || it->box.height <= 0) continue;
    Rect r = it->clipped ? it->clip : it->box;
    if (!box) {
      box = r;
      continue;
    }
    float x0 = std::min(box->x, r.x), y0 = std::min(box->y, r.y);
    float x1 = std::max(box->x + box->width, r.x + r.width), y1 = std::max(box->y + box->height, r.y + r.height);
    box = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  return box;
}

Rect ToastBox(int width, int height, const std::optional<Rect>& popup) {
  const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
  const float s = std::min(w / 1920.f, h / 1080.f);
  const float boxWidth = std::min(w - 40 * s, 1100 * s), tallest = 96 * s, lowest = 40 * s, gap = 8 * s;
  if (!popup) return {(w - boxWidth) / 2, h * 0.53f, boxWidth, tallest};
  const float below = std::max(0.f, popup->y), above = std::max(0.f, h - (popup->y + popup->height));
  const float band = std::max(above, below);
  const float boxHeight = std::max(lowest, std::min(tallest, band - 2 * gap));
  // Centred in its band; in a band too thin for it, against the window's edge.
  float y = above >= below ? h - above / 2 - boxHeight / 2 : below / 2 - boxHeight / 2;
  y = std::clamp(y, 0.f, h - boxHeight);
  return {(w - boxWidth) / 2, y, boxWidth, boxHeight};
}

}  // namespace sky::desktop
