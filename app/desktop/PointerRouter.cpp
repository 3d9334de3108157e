/*
 * Turns window mouse positions into engine pointer events and widget values. A press picks a
 * target by hit test and may also pick the scroll view around it; drags and the release go to
 * those same two, wherever the pointer is by then. The widget list is collected afresh in each
 * call, since the screen can change between frames, and targets are held by Ref so that a
 * destroyed object reads as null.
 */
#include "app/desktop/PointerRouter.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace sky::desktop {

// Without a widget there is no canvas to map to, so the event carries plain window pixels.
PointerEvent PointerRouter::EventAt(const Widget* w) const {
  if (!w) return {x_, y_};
  Vec2 p = w->map.ToCanvas(x_, y_);
  return {p.x, p.y};
}

// The result points into the given list and is good only as long as that list lives.
const Widget* PointerRouter::Find(const std::vector<Widget>& all, const GameObject* target) const {
  for (const Widget& w : all)
    if (w.object == target) return &w;
  return nullptr;
}

void PointerRouter::Down(float x, float y, int w, int h) {
  x_ = x;
  y_ = y;
  std::vector<Widget> all = CollectWidgets(engine_, w, h);
  Hit hit = HitTest(all, x, y);
  down_ = true;
  target_ = Ref<GameObject>(hit.target);
  grabbedHandle_ = false;
  dragged_ = false;
  downX_ = x;
  downY_ = y;
  scrollView_ = {};
  if (!hit.target) return;
  const Widget* widget = Find(all, hit.target);
  // A slider or scroll bar keeps the press to itself, so the strip behind it does not move with
  // it. A view that is itself the target is not told twice.
  if (GameObject* view = hit.slider || hit.scrollbar ? nullptr : ScrollViewOf(hit.target); view && view != hit.target) {
    scrollView_ = Ref<GameObject>(view);
    engine_.PointerDown(*view, EventAt(Find(all, view)));
  }
  if (hit.scrollbar && widget) {
    // Grabbing the handle keeps the grip point; a press on the track jumps the handle there.
    Rect handle = ScrollHandle(widget->box, hit.scrollbar->value(), hit.scrollbar->size());
    float gy = float(h) - y;
    if (x >= handle.x && x <= handle.x + handle.width && gy >= handle.y && gy <= handle.y + handle.height) {
      grabbedHandle_ = true;
      bool across = widget->box.width >= widget->box.height;
      // Measured in pixels from the handle's centre. For a handle from 100 to 140 pressed at 110
      // this is -10; Follow subtracts it, so a pointer at 150 puts the centre at 160.
      grabOffset_ = across ? (x - (handle.x + handle.width * 0.5f)) : (gy - (handle.y + handle.height * 0.5f));
    }
  }
  engine_.PointerDown(*hit.target, EventAt(widget));
  if (widget) Follow(*widget);
}

void PointerRouter::Follow(const Widget& widget) {
  GameObject* g = widget.object;
  float gy = float(widget.map.windowHeight) - y_;
  if (auto* s = g->GetComponent<Slider>(); s && s->enabled()) s->SetValue(SliderValueAt(*s, widget.box, x_));
  if (auto* sb = g->GetComponent<Scrollbar>(); sb && sb->enabled()) {
    bool across = widget.box.width >= widget.box.height;
    Vec2 p{x_, gy};
    if (grabbedHandle_) (across ? p.x : p.y) -= grabOffset_;
    sb->SetValue(ScrollValueAt(widget.box, sb->size(), p));
  }
}

void PointerRouter::Drag(int w, int h) {
  if (!down_) return;
  GameObject* g = target_.Get();
  if (!g) return;
  std::vector<Widget> all = CollectWidgets(engine_, w, h);
  const Widget* widget = Find(all, g);
  // The limit is 12 pixels, across and up added together, up to 1080 lines, and 24 at 2160. Once
  // passed it holds until the next press, even if the pointer comes back.
  if (std::abs(x_ - downX_) + std::abs(y_ - downY_) > 12.f * std::max(1.f, float(h) / 1080.f)) dragged_ = true;
  engine_.PointerDrag(*g, EventAt(widget));
  // The drag handler may have destroyed the target, so it is fetched again before its value is
  // set.
  if ((g = target_.Get()) && widget) Follow(*widget);
  if (GameObject* view = scrollView_.Get()) engine_.PointerDrag(*view, EventAt(Find(all, view)));
}

void PointerRouter::Up(float x, float y, int w, int h) {
  if (!down_) return;
  x_ = x;
  y_ = y;
  down_ = false;
  GameObject* g = target_.Get();
  target_ = {};
  std::vector<Widget> all = CollectWidgets(engine_, w, h);
  if (GameObject* view = scrollView_.Get()) engine_.PointerUp(*view, EventAt(Find(all, view)));
  scrollView_ = {};
  if (!g) return;
  Ref<GameObject> keep(g);
  engine_.PointerUp(*g, EventAt(Find(all, g)));
  if (!(g = keep.Get()) || (dragged_ && ScrollViewOf(g))) return;
  // A click: released over the button it went down on.
  auto* b = g->GetComponent<Button>();
  // The widgets are collected again because the release handlers may have moved or hidden the
  // button.
  if (b && b->enabled() && HitTest(CollectWidgets(engine_, w, h), x, y).target == g) b->Press();
}

void PointerRouter::Wheel(float notches, int w, int h) {
  std::vector<Widget> all = CollectWidgets(engine_, w, h);
  // The scroll bar under the pointer, else the only one on screen.
  Scrollbar* bar = HitTest(all, x_, y_).scrollbar;
  if (!bar) {
    int count = 0;
    for (const Widget& x : all)
      if (x.scrollbar) {
        bar = x.scrollbar;
        ++count;
      }
    // With two or more bars on screen there is no telling which is meant, so the wheel moves none.
    if (count != 1) bar = nullptr;
  }
  if (!bar) return;
  // One notch moves a tenth of the way; up goes back towards the start of the strip.
  bar->SetValue(bar->value() - notches * 0.1f);
}

GameObject* PointerRouter::Hovered(int w, int h) const { return HitTest(CollectWidgets(engine_, w, h), x_, y_).target; }

}  // namespace sky::desktop
