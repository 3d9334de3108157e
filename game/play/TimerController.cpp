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
  // "%02lld" each, by hand: this runs every frame of a run, and snprintf was most of its cost.
  std::string out;
  out.reserve(8);
  auto two = [&](long long v) {
    if (v >= 0 && v < 10) {
      out += '0';
      out += char('0' + v);
    } else {
      out += std::to_string(v);
    }
  };
  two(minutes);
  out += ':';
  two(seconds);
  out += ':';
  two(hundredths);
  return out;
}

void TimerController::reflect(sky::Registry& r) {
  r.type<TimerController>("TimerController")
      .field("mTimerText", &TimerController::mTimerText)
      .field("mTimer", &TimerController::mTimer)
      .field("canRunTimer", &TimerController::canRunTimer);
  sky::RegisterStatic(r, "TimerController.Agent", &Agent);
}
