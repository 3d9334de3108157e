/*
 * Forwards a component's requests to the current engine, which holds the routines, timers and
 * wake-up state; what is decided here is mostly the enabled flag and time conversion.
 */
#include "Component.h"

#include "Engine.h"
#include "GameObject.h"
#include "Reflection.h"

namespace sky {

int64_t SecondsToNs(double seconds) {
  // Written as a negation so that NaN also gives 0.
  if (!(seconds > 0)) return 0;
  // Half the range leaves InvokeLater room to add the current time without overflow.
  if (seconds > 9.0e9) return INT64_MAX / 2;  // effectively never
  return int64_t(seconds * 1e9 + 0.5);
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::TypeName() const {
  static const std::string unknown = "Component";
  const TypeInfo* t = Registry::Get().TypeOf(*this);
  return t ? t->name : unknown;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is set first because the engine reads it when deciding on OnEnable.
  Engine::Get().SetComponentEnabled(*this, on);
}

bool Component::IsActiveAndEnabled() const { return IsAlive() && enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::StartCoroutine(Routine routine) { Engine::Get().StartRoutine(*this, std::move(routine)); }
void Component::StopAllCoroutines() { Engine::Get().StopRoutines(*this); }
void Component::Invoke(const std::string& operation, double seconds) {
  Engine::Get().InvokeLater(*this, operation, seconds);
}
void Component::CancelInvoke() { Engine::Get().CancelInvokes(*this); }

}  // namespace sky
