#include "RewindButtonManager.h"

#include <string>

#include "engine/app/DebugLog.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Rigidbody2D.h"
#include "game/play/RewindManager.h"

RewindManager* RewindButtonManager::Recorder() {
  // Looked up at each use: the vehicle (and its recorder) is created after the button wakes.
  return sky::Engine::Get().FindObjectOfType<RewindManager>();
}

void RewindButtonManager::Tint(const sky::Color& c) {
  if (sky::Image* img = buttonImage.Get()) img->color = c;
}

void RewindButtonManager::Start() {
  if (sky::Text* t = rewindTriesText.Get()) t->text = std::to_string(rewindTries);
  buttonPressTime = initialButtonPressTime;
  StartCoroutine(PostRewindTimer());
}

void RewindButtonManager::OnPointerDown(const sky::PointerEvent&) { pressed_ = true; }

void RewindButtonManager::OnDrag(const sky::PointerEvent&) {
  sky::Debug::Log("Pressing...");
  Tint(kHeld);
  if (RewindManager* rec = Recorder()) rec->StartRewind();
  LimitRewindTime();
}

void RewindButtonManager::LimitRewindTime() {
  sky::Debug::Log("Time Limiter");
  // Compared before it drains: the frame that crosses 0 still rewinds, the next one stops.
  if (buttonPressTime >= 0) {
    buttonPressTime -= sky::Time::deltaTime();
    sky::Debug::Log(sky::FormatFloat(buttonPressTime));
  } else if (RewindManager* rec = Recorder()) {
    rec->StopRewind();
  }
}

void RewindButtonManager::OnPointerUp(const sky::PointerEvent&) {
  if (!pressed_) return;
  pressed_ = false;
  sky::Debug::Log("Releasing");
  PostRewindPrepp();
  if (RewindManager* rec = Recorder()) rec->StopRewind();
  rewindTries -= 1;
  if (sky::Text* t = rewindTriesText.Get()) t->text = std::to_string(rewindTries);
  Tint(kIdle);
  if (rewindTries <= 0) DisableButton();
  buttonPressTime = initialButtonPressTime;
}

void RewindButtonManager::DisableButton() {
  Tint(kUsedUp);
  // The button is the scene's only 2D body; unsimulated, it gets no more pointer events.
  if (auto* body = sky::Engine::Get().FindObjectOfType<sky::Rigidbody2D>(true)) body->simulated = false;
}

void RewindButtonManager::PostRewindPrepp() { StartCoroutine(PostRewindTimer()); }

sky::Routine RewindButtonManager::PostRewindTimer() {
  sky::Ref<sky::Text> text = postRewindTimerText;
  auto show = [&](const char* s) {
    if (sky::Text* t = text.Get()) t->text = s;
  };
  if (sky::Text* t = text.Get()) t->gameObject()->SetActive(true);
  show("03");
  co_await sky::WaitForSeconds(1);
  show("02");
  co_await sky::WaitForSeconds(1);
  show("01");
  co_await sky::WaitForSeconds(1);
  show("Go!");
  co_await sky::WaitForSeconds(1);
  if (sky::Text* t = text.Get()) t->gameObject()->SetActive(false);
}

void RewindButtonManager::WatchAdToRewind() { StartCoroutine(AutoRewind()); }

sky::Routine RewindButtonManager::AutoRewind() {
  buttonPressTime = 10;
  if (RewindManager* rec = Recorder()) rec->StartRewind();
  co_await sky::WaitForSeconds(5);
  if (RewindManager* rec = Recorder()) rec->StopRewind();
}

void RewindButtonManager::reflect(sky::Registry& r) {
  r.type<RewindButtonManager>("RewindButtonManager")
      .field("rewindTriesText", &RewindButtonManager::rewindTriesText)
      .field("rewindTries", &RewindButtonManager::rewindTries)
      .field("buttonImage", &RewindButtonManager::buttonImage)
      .field("buttonPressTime", &RewindButtonManager::buttonPressTime)
      .field("initialButtonPressTime", &RewindButtonManager::initialButtonPressTime)
      .field("postRewindTimerText", &RewindButtonManager::postRewindTimerText)
      .op("PostRewindPrepp", &RewindButtonManager::PostRewindPrepp)
      .op("WatchAdToRewind", &RewindButtonManager::WatchAdToRewind);
}
