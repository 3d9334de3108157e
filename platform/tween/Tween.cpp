/*
 * Moves or scales an object as a function of a stored base value and the progress of the run, so
 * rounding does not build up from frame to frame. Play takes the base, Update advances a
 * whole-nanosecond clock, Apply writes the pose, and both Pause and the end of a run put the base
 * back.
 */
#include "Tween.h"

#include <algorithm>
#include <cmath>

#include "TweenTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace sky {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kPunchWobbles = 3;

int64_t DurationNs(float seconds) { return seconds > 0 ? std::llround(double(seconds) * 1e9) : 0; }

// Smooth start and end for slides.
float EaseInOut(float p) { return p * p * (3 - 2 * p); }
}  // namespace

void Tween::SetKind(std::string k) {
  if (k != "punchScale" && k != "pulse" && k != "slide")
    throw FieldError("kind must be \"punchScale\", \"pulse\" or \"slide\", got \"" + k + "\"");
  kind_ = std::move(k);
}

void Tween::Play() {
  if (!gameObject()) return;
  // A restart in mid-run keeps the old base; taken now, a pulse of amplitude 0.2 at its peak would
  // make 1.2 times the scale the new base.
  if (!playing_) {
    baseScale_ = transform()->localScale;
    if (auto* rt = gameObject()->GetComponent<RectTransform>())
      basePosition_ = Vec3(rt->anchoredPosition, 0);
    else
      basePosition_ = transform()->localPosition;
  }
  playing_ = true;
  elapsedNs_ = 0;
  Apply(0);
}

void Tween::Pause() {
  // A stopped tween must not write its old base over a transform that may have changed since.
  if (!playing_) return;
  playing_ = false;
  elapsedNs_ = 0;
  Restore();
}

float Tween::progress() const {
  int64_t d = DurationNs(duration);
  return d == 0 ? (playing_ ? 0.f : 1.f) : float(double(elapsedNs_) / double(d));
}

void Tween::Apply(float p) {
  if (kind_ == "slide") {
    Vec3 at = basePosition_ + from + (to - from) * EaseInOut(p);
    if (auto* rt = gameObject()->GetComponent<RectTransform>())
      rt->anchoredPosition = Vec2(at);
    else
      transform()->localPosition = at;
    return;
  }
  // Both curves are 0 at p = 0 and p = 1. With amplitude 0.2, a pulse peaks at 1.2 times the base
  // at p = 0.5, and a punch at p = 1/12 reaches 1 + 0.2 * 11/12, about 1.18.
  float s =
      kind_ == "pulse" ? amplitude * std::sin(kPi * p) : amplitude * std::sin(2 * kPi * kPunchWobbles * p) * (1 - p);
  transform()->localScale = baseScale_ * (1 + s);
}

void Tween::Restore() {
  if (!gameObject()) return;
  transform()->localScale = baseScale_;
  if (kind_ != "slide") return;
  if (auto* rt = gameObject()->GetComponent<RectTransform>())
    rt->anchoredPosition = Vec2(basePosition_);
  else
    transform()->localPosition = basePosition_;
}

void Tween::Update() {
  if (!playing_) return;
  Engine& e = Engine::Get();
  elapsedNs_ += ignoreTimeScale ? e.UnscaledDeltaNs() : e.DeltaNs();
  int64_t d = DurationNs(duration);
  if (elapsedNs_ >= d) {
    // A zero duration ends even a looping tween, which keeps the modulo and the division below
    // from dividing by zero.
    if (!loop || d == 0) {
      playing_ = false;
      elapsedNs_ = 0;
      Restore();
      return;
    }
    // Overshoot carries into the next run: 0.6 s into a 0.5 s loop leaves 0.1 s, progress 0.2.
    elapsedNs_ %= d;
  }
  Apply(float(double(elapsedNs_) / double(d)));
}

void Tween::OnEnable() {
  if (playOnEnable) Play();
}

// A hidden object comes back at its base value.
void Tween::OnDisable() { Pause(); }

void Tween::reflect(Registry& r) {
  r.type<Tween>("Tween")
      .property("kind", &Tween::kind, &Tween::SetKind)
      .field("duration", &Tween::duration)
      .field("amplitude", &Tween::amplitude)
      .field("from", &Tween::from)
      .field("to", &Tween::to)
      .field("loop", &Tween::loop)
      .field("playOnEnable", &Tween::playOnEnable)
      .field("ignoreTimeScale", &Tween::ignoreTimeScale)
      .property("isPlaying", &Tween::isPlaying, &Tween::SetPlaying)
      .op("Play", &Tween::Play)
      .op("Pause", &Tween::Pause);
}

void RegisterTweenTypes(Registry& r) { Tween::reflect(r); }

}  // namespace sky
