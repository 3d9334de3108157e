#include "TimerController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"

sky::Ref<TimerController> TimerController::Agent;

void TimerController::Awake() { Agent = this; }

void TimerController::Update() {
  if (!canRunTimer) return;
  mTimer += sky::Time::deltaTime();
  if (sky::Text* t = mTimerText.Get()) t->text = Format(mTimer, sky::Time::time());
}

std::string TimerController::Format(float timer, float clock) {
  // The hundredths follow the game clock, not the timer, as the display always has.
  long long minutes = (long long)std::floor(timer / 60.f);
  long long seconds = (long long)std::floor(std::fmod(timer, 60.f));
  long long hundredths = (long long)std::floor(std::fmod(clock * 100.f, 100.f));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", minutes, seconds, hundredths);
  return buf;
}

void TimerController::reflect(sky::Registry& r) {
  r.type<TimerController>("TimerController")
      .field("mTimerText", &TimerController::mTimerText)
      .field("mTimer", &TimerController::mTimer)
      .field("canRunTimer", &TimerController::canRunTimer);
  sky::RegisterStatic(r, "TimerController.Agent", &Agent);
}
