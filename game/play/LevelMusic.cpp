/*
 * Polls every frame until a player car with its controls enabled and an audio source are both
 * present, then starts that source looping, once.
 */
#include "LevelMusic.h"

#include "engine/core/Reflection.h"
#include "platform/vehicle/VehicleController.h"

void LevelMusic::Update() {
  if (started_) return;
  sky::VehicleController* car = sky::VehicleController::activePlayer.Get();
  sky::AudioSource* loop = music.Get();
  if (!car || !loop || !car->controlEnabled) return;
  started_ = true;
  loop->loop = true;
  loop->Play();
}

void LevelMusic::reflect(sky::Registry& r) { r.type<LevelMusic>("LevelMusic").field("music", &LevelMusic::music); }
