// CheckPoints: on a checkpoint trigger. Whatever enters makes it the reset point, with a sound
// and a marker that shows for disableTime seconds.
#pragma once
#include "engine/core/Component.h"

namespace sky {
class Registry;
}

class CheckPoints : public sky::Component {
 public:
  float disableTime = 1.5f;

  void OnTriggerEnter(sky::Collider& other) override;
  // Called by name, disableTime seconds after an entry.
  void disableCheckpointMarker();
  static void reflect(sky::Registry& r);
};
