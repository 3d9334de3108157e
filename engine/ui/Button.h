// Button: a tap raises onClick; pointer down/up track the held state for hold-to-drive buttons.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace sky {

class Button : public Component {
 public:
  bool interactable = true;
  SceneEvent onClick;
  bool isPressed = false;  // a pointer is down on an interactable button

  // A tap. Front ends call this for a click (pointer down/up alone never click, so a release
  // after a hold does not fire twice). Runs onClick only while interactable and active in the
  // hierarchy; returns whether it ran.
  bool Press();

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnDisable() override;  // a hidden button can't stay held

  static void reflect(Registry& r);
};

}  // namespace sky
