/*
 * Registers the widget types with the reflection registry and supplies two hierarchy and pointer
 * checks. InstallPointerGate hands PointerAllowed to the engine as its gate, so that test runs
 * through the engine rather than through the widgets.
 */
#include "UiTypes.h"

#include "Button.h"
#include "Image.h"
#include "RectTransform.h"
#include "ScrollRect.h"
#include "Scrollbar.h"
#include "Slider.h"
#include "Text.h"
#include "TouchControls.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

void TouchControls::reflect(Registry& r) { r.type<TouchControls>("TouchControls"); }

bool IsTouchControl(const GameObject* go) {
  for (; go; go = go->parent())
    if (go->GetComponent<TouchControls>()) return true;
  return false;
}

void Rigidbody2D::reflect(Registry& r) {
  r.type<Rigidbody2D>("Rigidbody2D").field("simulated", &Rigidbody2D::simulated);
}

bool PointerAllowed(GameObject& go) {
  // Looks at this object alone: an unsimulated body on a parent does not block its children here.
  Rigidbody2D* body = go.GetComponent<Rigidbody2D>();
  return !body || body->simulated;
}

void InstallPointerGate(Engine& engine) { engine.pointerGate = PointerAllowed; }

void RegisterUiTypes(Registry& r) {
  Canvas::reflect(r);
  RectTransform::reflect(r);
  Text::reflect(r);
  Image::reflect(r);
  RawImage::reflect(r);
  Button::reflect(r);
  Slider::reflect(r);
  Scrollbar::reflect(r);
  ScrollRect::reflect(r);
  Rigidbody2D::reflect(r);
  TouchControls::reflect(r);
}

}  // namespace sky
