// Widgets on screen: the canvas-to-window mapping, the draw list in tree order, and hit-testing
// (top-most first) for pointer input.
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
}  // namespace sky

namespace sky::desktop {

// A canvas scaled uniformly into the window, centred, keeping the reference aspect.
struct CanvasMapping {
  float scale = 1;
  float offsetX = 0, offsetY = 0;  // window pixels, from the bottom-left
  int windowWidth = 0, windowHeight = 0;

  static CanvasMapping Fit(Vec2 referenceResolution, int windowWidth, int windowHeight);
  // A window point (pixels, top-left origin, as SDL reports) in canvas pixels.
  Vec2 ToCanvas(float windowX, float windowY) const;
  // A canvas rectangle in window pixels with a bottom-left origin (as GL draws).
  Rect ToWindow(const Rect& canvasRect) const;
};

// One object on a canvas that draws or takes pointer events.
struct Widget {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;
  Vec2 referenceResolution{1920, 1080};
  Image* image = nullptr;
  RawImage* rawImage = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  // Catches the pointer: raycast images, raw images, buttons and sliders; labels let it through.
  bool raycastTarget = false;
};

// Active widgets in draw order: surviving scene, then the active scene, each tree depth first
// (a parent before its children, so children draw on top).
std::vector<Widget> CollectWidgets(const Engine& engine);

struct Hit {
  GameObject* hit = nullptr;     // the top-most raycast target under the point
  GameObject* target = nullptr;  // who gets the pointer events: its nearest button or slider, else itself
  Slider* slider = nullptr;      // set when the target is a slider
  Button* button = nullptr;      // set when the target is a button
};

// The widget under a window point (top-left origin), top-most first; empty when none.
Hit HitTest(const std::vector<Widget>& widgets, int windowWidth, int windowHeight, float windowX, float windowY);

// The slider value a pointer at canvas x sets on a slider laid out in `rect`.
float SliderValueAt(const Slider& slider, const Rect& rect, float canvasX);

}  // namespace sky::desktop
