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
  if (sky::Text* t = mTimerText.Get()) t->text = Format(mTimer);
}

std::string TimerController::Format(float timer) {
  // All three fields from one count of hundredths, so the text only ever moves forward as the
  // timer does (hundredths taken from the game clock ran backwards at every second).
  const long long total = (long long)std::floor(double(timer) * 100.0);
  const long long minutes = total / 6000;
  const long long seconds = total / 100 % 60;
  const long long hundredths = total % 100;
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
