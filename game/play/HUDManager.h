// HUDManager: switches the on-screen driving buttons for the chosen control type.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace sky {
class Registry;
}

class HUDManager : public sky::Component {
 public:
  static sky::Ref<HUDManager> Agent;

  sky::Ref<sky::GameObject> ButtonsGUI;

  void Awake() override;
  // 1 shows the buttons, 0 hides them; any other index does nothing. Not saved.
  void SetControlType(int index);

  static void reflect(sky::Registry& r);
};
