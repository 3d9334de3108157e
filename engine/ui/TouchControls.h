// TouchControls: marks a group of on-screen controls that stand in for a phone's touch screen
// (pedals, steering arrows, the control-type choice). A desktop front end sets them aside while
// the player drives with keys or a pad; the scene and the game see no difference.
#pragma once
#include "engine/core/Component.h"

namespace sky {

class Registry;

class TouchControls : public Component {
 public:
  static void reflect(Registry& r);
};

// True when `go` or one of its ancestors carries TouchControls.
bool IsTouchControl(const GameObject* go);

}  // namespace sky
