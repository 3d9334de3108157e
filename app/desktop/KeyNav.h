// The menus without a mouse: one button or slider on screen holds the focus (drawn with a ring),
// the arrow keys and the pad's D-pad move it to the nearest one that way (on a slider, left and
// right move its value), Tab steps through them in order, Return or the pad's A presses it as a
// tap would, Escape or B takes the screen's own way back. Only what a tap could reach counts:
// what lies under a pop-up is out of reach. A focused button in a scrolling strip is scrolled
// into view.
#pragma once
#include <vector>

#include "app/desktop/CanvasMap.h"

namespace sky::desktop {

enum class NavMove { Up, Down, Left, Right, Next, Prev };

class KeyNav {
 public:
  explicit KeyNav(Engine& engine) : engine_(engine) {}

  // Each takes the widgets on screen now (CollectWidgets for the window).
  void Move(NavMove move, const std::vector<Widget>& widgets);
  // Presses the focused button (the screen's first choice when none has the focus yet).
  bool Press(const std::vector<Widget>& widgets);
  // The screen's back, close or no button; false when it has none.
  bool Back(const std::vector<Widget>& widgets);
  // Once a frame: drops a focus that went out of reach and scrolls the focused one into view.
  void Update(const std::vector<Widget>& widgets);

  // The focused button while the ring shows (after a key or pad move; a mouse move hides it).
  GameObject* Focused() const { return shown_ ? focus_.Get() : nullptr; }
  void Hide() { shown_ = false; }
  // While a level is driven no button holds the focus; the next screen gets its first choice.
  void Park() { focus_ = {}; }
  bool shown() const { return shown_; }

  // The buttons and sliders a tap could reach now, in draw order.
  static std::vector<const Widget*> Reachable(const std::vector<Widget>& widgets);

 private:
  const Widget* Current(const std::vector<const Widget*>& reach) const;
  const Widget* FirstChoice(const std::vector<const Widget*>& reach) const;
  void ScrollIntoView(const Widget& w);

  Engine& engine_;
  Ref<GameObject> focus_;
  bool shown_ = false;
};

}  // namespace sky::desktop
