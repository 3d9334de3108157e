// Rigidbody2D: only its simulation flag matters here — an unsimulated body takes no pointer events.
#pragma once
#include "engine/core/Component.h"

namespace sky {

class Engine;
class Registry;

class Rigidbody2D : public Component {
 public:
  bool simulated = true;
  static void reflect(Registry& r);
};

// True when the object has no Rigidbody2D or its body is simulated.
bool PointerAllowed(GameObject& go);
// Makes the engine ask PointerAllowed before delivering pointer events.
void InstallPointerGate(Engine& engine);

}  // namespace sky
