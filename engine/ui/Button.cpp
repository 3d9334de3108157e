/*
 * Keeps two paths apart: Press raises onClick, while the pointer handlers and disabling change
 * only isPressed.
 */
#include "Button.h"

namespace sky {

bool Button::Press() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

// Copies the flag, so a press on a non-interactable button also clears an earlier hold.
void Button::OnPointerDown(const PointerEvent&) { isPressed = interactable; }

void Button::OnPointerUp(const PointerEvent&) { isPressed = false; }

void Button::OnDisable() { isPressed = false; }

void Button::reflect(Registry& r) {
  r.type<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("isPressed", &Button::isPressed)
      .op("Press", &Button::Press);
}

}  // namespace sky
