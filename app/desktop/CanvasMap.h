// Widgets on screen: how a canvas meets the window, the draw list in tree order with each
// widget's look (pressed, dimmed, hovered), and hit-testing (top-most first) for pointer input.
#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace sky {
class Image;
class RawImage;
class Text;
class Button;
class Slider;
class Scrollbar;
}  // namespace sky

namespace sky::desktop {

// A canvas scaled uniformly into the window. `Fit` keeps the reference aspect and centres it
// (bands where the shapes differ); `Expand` fits the reference resolution inside the window and
// grows the canvas along the other axis, so anchored layouts reach every edge of any window.
struct CanvasMapping {
  float scale = 1;
  float offsetX = 0, offsetY = 0;  // window pixels, from the bottom-left
  int windowWidth = 0, windowHeight = 0;
  Vec2 canvasSize{1920, 1080};  // canvas pixels covered by the mapping

  static CanvasMapping Fit(Vec2 referenceResolution, int windowWidth, int windowHeight);
  static CanvasMapping Expand(Vec2 referenceResolution, int windowWidth, int windowHeight);
  // A window point (pixels, top-left origin, as SDL reports) in canvas pixels.
  Vec2 ToCanvas(float windowX, float windowY) const;
  // A canvas rectangle in window pixels with a bottom-left origin (as GL draws).
  Rect ToWindow(const Rect& canvasRect) const;
};

// A RectTransform laid out in a canvas of `canvasSize` (the engine lays out in the reference
// resolution; the window's canvas may be wider or taller).
Rect LayoutIn(const RectTransform& rect, Vec2 canvasSize);

// How a widget's colours are modulated by the buttons it belongs to.
enum class WidgetLook { Normal, Hovered, Pressed, Disabled };

// The colour a widget in `look` is drawn with: held darker, dimmed greyer and see-through.
Color Looked(Color c, WidgetLook look);

// One object on a canvas that draws or takes pointer events.
struct Widget {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;
  CanvasMapping map;
  Rect canvasRect;  // in the window's canvas
  Rect box;         // window pixels, bottom-left origin
  Image* image = nullptr;
  RawImage* rawImage = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  Scrollbar* scrollbar = nullptr;
  WidgetLook look = WidgetLook::Normal;
  // Inside a scroll view: drawn and hit only within its viewport (window pixels).
  bool clipped = false;
  Rect clip;
  // Catches the pointer: raycast images, raw images, buttons, sliders and scroll bars; labels
  // let it through.
  bool raycastTarget = false;
};

// Active widgets in draw order: surviving scene, then the active scene, each tree depth first
// (a parent before its children, so children draw on top), laid out for a window of w x h.
// `hovered` is the object under the pointer (may be null).
std::vector<Widget> CollectWidgets(const Engine& engine, int windowWidth, int windowHeight,
                                   const GameObject* hovered = nullptr);

struct Hit {
  GameObject* hit = nullptr;       // the top-most raycast target under the point
  GameObject* target = nullptr;    // who gets the pointer events: its nearest control, else itself
  Slider* slider = nullptr;        // set when the target is a slider
  Button* button = nullptr;        // set when the target is a button
  Scrollbar* scrollbar = nullptr;  // set when the target is a scroll bar
  const Widget* widget = nullptr;  // the target's entry in the list, when it draws
};

// The nearest scroll view at or above `go` (its viewport object), or null.
GameObject* ScrollViewOf(GameObject* go);

// The widget under a window point (top-left origin), top-most first; empty when none.
Hit HitTest(const std::vector<Widget>& widgets, float windowX, float windowY);

// The slider value a pointer at x sets on a slider laid out in `rect` (both in one space).
float SliderValueAt(const Slider& slider, const Rect& rect, float x);

// A scroll bar's handle inside its track: along x when the track is wider than tall, else
// along y with value 0 at the bottom.
Rect ScrollHandle(const Rect& track, float value, float size);
// The value that puts the handle's centre under the point (same space as `track`).
float ScrollValueAt(const Rect& track, float size, Vec2 point);

}  // namespace sky::desktop
