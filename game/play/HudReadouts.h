// HudReadouts: the driving HUD's speed readout (km/h, or mph where the locale reads road speeds
// in miles) and the count of checkpoints reached ("2/5") on the course being played.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class HudReadouts : public sky::Component {
 public:
  sky::Ref<sky::Text> speedText;
  sky::Ref<sky::Text> checkpointText;

  void Start() override;
  void Update() override;

  static void reflect(sky::Registry& r);

 private:
  void ShowCheckpoints();
  std::vector<sky::Ref<sky::GameObject>> checkpoints_;  // of the course being played
  std::vector<bool> reached_;
  int reachedCount_ = 0;
  int shownSpeed_ = -1;  // the texts are rewritten only when what they show changes
  bool miles_ = false;
};
