#include "app/desktop/KeyNav.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace sky::desktop {

namespace {

// What a screen offers first, and its ways back, by the names the scenes give their buttons.
const char* const kFirstChoices[] = {"Collect",     "Resume",  "NextButton", "PlayButton", "No",      "Close",
                                     "CloseButton", "Dismiss", "NoThanks",   "Reset",      "Restart", "Home"};
const char* const kWaysBack[] = {"BackButton", "Close", "CloseButton", "No", "Dismiss", "NoThanks", "Resume"};

Vec2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// A tap at a point given in the widgets' bottom-left window pixels.
GameObject* TargetAt(const std::vector<Widget>& all, const Widget& w, Vec2 p) {
  return HitTest(all, p.x, float(w.map.windowHeight) - p.y).target;
}

}  // namespace

std::vector<const Widget*> KeyNav::Reachable(const std::vector<Widget>& widgets) {
  std::vector<const Widget*> out;
  std::map<const GameObject*, bool> views;  // each strip is looked at once
  for (const Widget& w : widgets) {
    Button* b = w.button;
    // A button with nothing bound is a hold-to-drive pedal: a key press would do nothing.
    bool button = b && b->interactable && !b->onClick.empty();
    bool slider = w.slider && w.slider->interactable;
    if (!button && !slider) continue;
    if (!w.clipped) {
      if (TargetAt(widgets, w, Centre(w.box)) == w.object) out.push_back(&w);
      continue;
    }
    // In a strip: reachable when the strip itself is somewhere along its middle (a part out of
    // view scrolls in; a passing toast over part of it hides none of it).
    GameObject* view = ScrollViewOf(w.object);
    auto known = views.find(view);
    if (known == views.end()) {
      bool reach = false;
      for (float at : {0.5f, 0.1f, 0.3f, 0.7f, 0.9f}) {
        GameObject* hit = TargetAt(widgets, w, {w.clip.x + w.clip.width * at, w.clip.y + w.clip.height * 0.5f});
        if ((reach = hit && (hit == view || ScrollViewOf(hit) == view))) break;
      }
      known = views.emplace(view, reach).first;
    }
    if (known->second) out.push_back(&w);
  }
  return out;
}

const Widget* KeyNav::Current(const std::vector<const Widget*>& reach) const {
  for (const Widget* w : reach)
    if (w->object == focus_.Get()) return w;
  return nullptr;
}

const Widget* KeyNav::FirstChoice(const std::vector<const Widget*>& reach) const {
  for (const char* name : kFirstChoices)
    for (const Widget* w : reach)
      if (w->object->GetName() == name) return w;
  return reach.empty() ? nullptr : reach.front();
}

void KeyNav::Move(NavMove move, const std::vector<Widget>& widgets) {
  std::vector<const Widget*> reach = Reachable(widgets);
  const Widget* from = Current(reach);
  const Widget* to = nullptr;
  if (!from || !shown_) {
    to = from ? from : FirstChoice(reach);
  } else if (from->slider && (move == NavMove::Left || move == NavMove::Right)) {
    // On a slider the sideways keys move its value, a tenth of its range a press.
    Slider* s = from->slider;
    float step = (s->maxValue() - s->minValue()) / 10;
    if (s->wholeNumbers()) step = std::max(1.f, std::round(step));
    s->SetValue(s->value() + (move == NavMove::Right ? step : -step));
    to = from;
  } else if (move == NavMove::Next || move == NavMove::Prev) {
    auto at = std::find(reach.begin(), reach.end(), from) - reach.begin();
    long n = long(reach.size());
    to = reach[size_t(((at + (move == NavMove::Next ? 1 : -1)) % n + n) % n)];
  } else {
    // The nearest button that way; straying sideways costs double.
    Vec2 c = Centre(from->canvasRect);
    float best = std::numeric_limits<float>::max();
    for (const Widget* w : reach) {
      if (w == from) continue;
      Vec2 d = Centre(w->canvasRect) - c;
      float along = move == NavMove::Up ? d.y : move == NavMove::Down ? -d.y : move == NavMove::Right ? d.x : -d.x;
      float across = (move == NavMove::Up || move == NavMove::Down) ? std::abs(d.x) : std::abs(d.y);
      if (along <= 1.f) continue;
      float cost = along + 2 * across;
      if (cost < best) {
        best = cost;
        to = w;
      }
    }
    if (!to) to = from;
  }
  shown_ = to != nullptr;
  focus_ = Ref<GameObject>(to ? to->object : nullptr);
  if (to) ScrollIntoView(*to);
}

bool KeyNav::Press(const std::vector<Widget>& widgets) {
  std::vector<const Widget*> reach = Reachable(widgets);
  const Widget* w = shown_ ? Current(reach) : nullptr;
  if (!w) w = FirstChoice(reach);
  if (!w) return false;
  shown_ = true;
  focus_ = Ref<GameObject>(w->object);
  return w->button && w->button->Press();
}

bool KeyNav::Back(const std::vector<Widget>& widgets) {
  std::vector<const Widget*> reach = Reachable(widgets);
  for (const char* name : kWaysBack)
    for (const Widget* w : reach)
      if (w->object->GetName() == name && w->button) return w->button->Press();
  return false;
}

void KeyNav::Update(const std::vector<Widget>& widgets) {
  if (!focus_.Get() && !shown_) return;
  std::vector<const Widget*> reach = Reachable(widgets);
  const Widget* w = Current(reach);
  // The screen changed under the focus: the next screen starts at its own first choice.
  if (!w) {
    w = shown_ ? FirstChoice(reach) : nullptr;
    focus_ = Ref<GameObject>(w ? w->object : nullptr);
    if (!w) return;
  }
  ScrollIntoView(*w);
}

void KeyNav::ScrollIntoView(const Widget& w) {
  if (!w.clipped) return;
  GameObject* view = ScrollViewOf(w.object);
  auto* strip = view ? view->GetComponent<ScrollRect>() : nullptr;
  Scrollbar* bar = strip ? strip->horizontalScrollbar.Get() : nullptr;
  float overflow = strip ? strip->Overflow() : 0;
  if (!bar || overflow <= 0 || w.map.scale <= 0) return;
  // Window pixels past either edge of the viewport, with a little room to spare.
  const float margin = 24 * w.map.scale;
  float past = 0;
  if (w.box.x < w.clip.x + margin) past = w.box.x - (w.clip.x + margin);
  float right = w.box.x + w.box.width, clipRight = w.clip.x + w.clip.width - margin;
  if (right > clipRight) past = right - clipRight;
  if (past != 0) bar->SetValue(bar->value() + past / w.map.scale / overflow);
}

}  // namespace sky::desktop
