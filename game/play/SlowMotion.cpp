#include "SlowMotion.h"

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsComponents.h"

void SlowMotion::OnTriggerEnter(sky::Collider& other) {
  const std::string tag = other.tag();
  sky::Debug::Log(tag);
  if (tag == "Last Platform") return;
  StartCoroutine(SlowMo());
}

sky::Routine SlowMotion::SlowMo() {
  sky::Time::SetTimeScale(0.2f);
  // Real time: the slow motion runs out even while the game is halted.
  co_await sky::WaitForSecondsRealtime(slowMoTime);
  sky::Time::SetTimeScale(1);
}

void SlowMotion::reflect(sky::Registry& r) {
  r.type<SlowMotion>("SlowMotion").field("slowMoTime", &SlowMotion::slowMoTime);
}
