/*
 * Makes the checkpoint entered last the reset point in ResetMechanic, then reports the entry to
 * BestTimes, which itself checks that the player's car made it. The marker is switched off later
 * through a call by name.
 */
#include "CheckPoints.h"

#include "engine/core/Reflection.h"
#include "game/play/BestTimes.h"
#include "game/play/ResetMechanic.h"

void CheckPoints::OnTriggerEnter(sky::Collider& other) {
  if (ResetMechanic* rm = ResetMechanic::instance.Get()) {
    if (sky::Button* b = rm->resetButton.Get()) b->gameObject()->SetActive(true);
    if (sky::AudioSource* s = rm->checkPointSound.Get()) s->Play();
    rm->checkPtTransform = transform();
    if (sky::GameObject* signal = rm->checkPointSignal.Get()) signal->SetActive(true);
  }
  // Each entry schedules its own hide; an earlier one still fires at its time.
  Invoke("disableCheckpointMarker", disableTime);
  // Records: the split against the best run.
  if (BestTimes* records = BestTimes::Agent.Get()) records->OnCheckpoint(*gameObject(), other);
}

void CheckPoints::disableCheckpointMarker() {
  // Looked up afresh, since ResetMechanic may have gone during the delay.
  if (ResetMechanic* rm = ResetMechanic::instance.Get())
    if (sky::GameObject* signal = rm->checkPointSignal.Get()) signal->SetActive(false);
}

// The op name must match the string OnTriggerEnter gives to Invoke.
void CheckPoints::reflect(sky::Registry& r) {
  r.type<CheckPoints>("CheckPoints")
      .field("disableTime", &CheckPoints::disableTime)
      .op("disableCheckpointMarker", &CheckPoints::disableCheckpointMarker);
}
