// GhostChooser: the level map's choice of which ghost the level races: the best run's, or the
// autopilot's at the bronze, silver or gold pace. The choice is run state (GameData::RaceAgainst)
// and is marked on its button each time the map shows.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace sky {
class Registry;
}

class GhostChooser : public sky::Component {
 public:
  // One mark per choice, in the order best, bronze, silver, gold: shown on the chosen one.
  std::vector<sky::Ref<sky::GameObject>> chosenMarks;

  void OnEnable() override;
  void Choose(int which);

  static void reflect(sky::Registry& r);

 private:
  void Mark();
};
