// ToastOff: a transient message that hides itself a fixed real time after it is shown.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sky {
class Registry;
}

class ToastOff : public sky::Component {
 public:
  float timetoOFF = 2;  // seconds of real time

  // Each showing starts a fresh wait; hiding the toast earlier ends it with the object.
  void OnEnable() override;

  static void reflect(sky::Registry& r);

 private:
  sky::Routine off();
};
