// ShareButton: what a scene's share button is bound to. The live NativeTextShare may have come
// with an earlier scene, and this scene's own copy removed itself at wake-up, so a binding to it
// would reach nothing; this one reaches the live instance.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class ShareButton : public sky::Component {
 public:
  void ShareText();
  static void reflect(sky::Registry& r);
};
