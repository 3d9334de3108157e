/*
 * Stores which ghost to race, 0 to 3, in GameData::RaceAgainst and lights the matching mark.
 */
#include "GhostChooser.h"

#include "engine/core/Reflection.h"
#include "game/state/GameData.h"

void GhostChooser::OnEnable() { Mark(); }

void GhostChooser::Choose(int which) {
  // A number outside the four choices leaves the earlier choice and its mark in place.
  if (which < 0 || which > 3) return;
  GameData::RaceAgainst = which;
  Mark();
}

void GhostChooser::Mark() {
  for (size_t i = 0; i < chosenMarks.size(); ++i)
    if (sky::GameObject* m = chosenMarks[i].Get()) m->SetActive(int(i) == GameData::RaceAgainst);
}

void GhostChooser::reflect(sky::Registry& r) {
  r.type<GhostChooser>("GhostChooser")
      .field("chosenMarks", &GhostChooser::chosenMarks)
      .op("Choose", &GhostChooser::Choose);
}
