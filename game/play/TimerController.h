// TimerController: the elapsed driving time, counting up in scaled time; no limit.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class TimerController : public sky::Component {
 public:
  static sky::Ref<TimerController> Agent;

  sky::Ref<sky::Text> mTimerText;
  float mTimer = 0;
  bool canRunTimer = false;

  void Awake() override;
  void Update() override;

  // "MM:SS:hh" of `timer` (seconds).
  static std::string Format(float timer);

  static void reflect(sky::Registry& r);
};
