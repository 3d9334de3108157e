/*
 * Forwards trigger entries to the GameManger held in Agent, choosing the call by the tag of the
 * collider entered; other tags, and entries while Agent is empty, have no effect.
 */
#include "CarCollisions.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/play/GameManger.h"

sky::Ref<CarCollisions> CarCollisions::instance;

void CarCollisions::Awake() { instance = this; }

void CarCollisions::OnTriggerEnter(sky::Collider& other) {
  const std::string& tag = other.tag();
  GameManger* gm = GameManger::Agent.Get();
  if (!gm) return;
  if (tag == "Destination")
    gm->OnVictory();
  else if (tag == "Obstacle")
    gm->EnableCheckPointResetPanel();
}

void CarCollisions::reflect(sky::Registry& r) {
  r.type<CarCollisions>("CarCollisions");
  sky::RegisterStatic(r, "CarCollisions.instance", &instance);
}
