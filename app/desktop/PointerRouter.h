// The mouse as a finger: presses, drags and releases reach the widget under the pointer as the
// engine's pointer events; a release over the button it went down on is a click; sliders and
// scroll bars follow the pointer while held; the wheel scrolls the scroll bar under it. A press
// on a button inside a scroll view drags the strip as well, and is no click once it has moved.
#pragma once
#include "app/desktop/CanvasMap.h"

namespace sky::desktop {

class PointerRouter {
 public:
  explicit PointerRouter(Engine& engine) : engine_(engine) {}

  // Window pixels, top-left origin; w x h is the window's size in the same pixels.
  void Down(float x, float y, int w, int h);
  void Move(float x, float y) {
    x_ = x;
    y_ = y;
  }
  void Up(float x, float y, int w, int h);
  // Once per frame while held: the target gets a drag, a slider or scroll bar follows.
  void Drag(int w, int h);
  // Wheel notches (positive = up / away from the user).
  void Wheel(float notches, int w, int h);

  bool held() const { return down_; }
  float x() const { return x_; }
  float y() const { return y_; }
  // The object under the pointer now (for the hover look); null when none.
  GameObject* Hovered(int w, int h) const;

 private:
  void Follow(const Widget& widget);
  PointerEvent EventAt(const Widget* w) const;
  const Widget* Find(const std::vector<Widget>& all, const GameObject* target) const;

  Engine& engine_;
  bool down_ = false;
  Ref<GameObject> target_;
  Ref<GameObject> scrollView_;  // a strip under a pressed button: it takes the drag too
  float downX_ = 0, downY_ = 0;
  bool dragged_ = false;  // moved far enough to be a drag, not a tap
  float x_ = 0, y_ = 0;
  float grabOffset_ = 0;  // where on a scroll bar's handle it was grabbed, in handle lengths
  bool grabbedHandle_ = false;
};

}  // namespace sky::desktop
