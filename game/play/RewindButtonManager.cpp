#include "RewindButtonManager.h"

#include <string>

#include "engine/app/DebugLog.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Rigidbody2D.h"
#include "game/play/GameManger.h"
#include "game/play/RewindManager.h"

RewindManager* RewindButtonManager::Recorder() {
  // The vehicle (and its recorder) is created after the button wakes: found at first use, then
  // kept while it lives (a held button asks every frame, and the search walks the scene).
  RewindManager* kept = recorder_.Get();
  if (!kept || !kept->gameObject()->activeInHierarchy())
    recorder_ = sky::Engine::Get().FindObjectOfType<RewindManager>();
  return recorder_.Get();
}

void RewindButtonManager::Tint(const sky::Color& c) {
  if (sky::Image* img = buttonImage.Get()) img->color = c;
}

void RewindButtonManager::Start() {
  if (sky::Text* t = rewindTriesText.Get()) t->text = std::to_string(rewindTries);
  buttonPressTime = initialButtonPressTime;
  // The opening countdown runs alongside the level's own from its first frame; the button
  // usually wakes with the driving controls, by which time that countdown is long over.
  double skip = 0;
  if (GameManger* gm = GameManger::Agent.Get(); gm && gm->levelStartTime >= 0)
    skip = sky::Time::timeAsDouble() - gm->levelStartTime;
  StartCoroutine(PostRewindTimer(skip));
}

void RewindButtonManager::OnEnable() {
  if (!countdownDue_) return;
  countdownDue_ = false;
  PostRewindPrepp();
}

// Pause and the victory screen hide the button with the driving controls: a hold ends as a
// release would, and a countdown cut short leaves no number behind.
void RewindButtonManager::OnDisable() {
  if (pressed_) Release(false);
  if (sky::Text* t = postRewindTimerText.Get())
    if (t->gameObject()->activeSelf()) t->gameObject()->SetActive(false);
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
  if (pressed_) Release(true);
}

void RewindButtonManager::Release(bool countdownNow) {
  pressed_ = false;
  sky::Debug::Log("Releasing");
  // A routine can't start on a hidden object: the countdown waits until the button is back.
  if (countdownNow)
    PostRewindPrepp();
  else
    countdownDue_ = true;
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

sky::Routine RewindButtonManager::PostRewindTimer(double skip) {
  static constexpr const char* kBeats[] = {"03", "02", "01", "Go!"};
  sky::Ref<sky::Text> text = postRewindTimerText;
  int beat = int(skip > 0 ? skip : 0);
  if (beat >= 4) co_return;
  if (sky::Text* t = text.Get()) t->gameObject()->SetActive(true);
  // The first beat shown lasts what is left of it, the rest a second each.
  double wait = 1.0 - (skip > 0 ? skip - double(beat) : 0.0);
  for (; beat < 4; ++beat, wait = 1.0) {
    if (sky::Text* t = text.Get()) t->text = kBeats[beat];
    co_await sky::WaitForSeconds(float(wait));
  }
  if (sky::Text* t = text.Get()) t->gameObject()->SetActive(false);
}

namespace {

// Runs on the recorder, which lives on the car: pausing hides the button, but not the car, so
// the rewind still ends once its five scaled seconds have passed.
sky::Routine AutoRewind(sky::Ref<RewindManager> recorder) {
  if (RewindManager* rec = recorder.Get()) rec->StartRewind();
  co_await sky::WaitForSeconds(5);
  if (RewindManager* rec = recorder.Get()) rec->StopRewind();
}

}  // namespace

void RewindButtonManager::WatchAdToRewind() {
  buttonPressTime = 10;
  if (RewindManager* rec = Recorder()) rec->StartCoroutine(AutoRewind(sky::Ref<RewindManager>(rec)));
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
