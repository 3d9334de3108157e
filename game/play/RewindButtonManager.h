// RewindButtonManager: the rewind button. Held, it rewinds within a hold budget; each release
// costs one of its tries and starts the "03 02 01 Go!" countdown; greyed out when none are left.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {
class Registry;
}

class RewindManager;

class RewindButtonManager : public sky::Component {
 public:
  static constexpr sky::Color kHeld{0, 1, 0, 1}, kIdle{1, 1, 1, 1}, kUsedUp{0.5f, 0.5f, 0.5f, 1};

  sky::Ref<sky::Text> rewindTriesText;
  int rewindTries = 5;
  sky::Ref<sky::Image> buttonImage;
  float buttonPressTime = 0;
  float initialButtonPressTime = 10;
  sky::Ref<sky::Text> postRewindTimerText;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const sky::PointerEvent&) override;
  void OnDrag(const sky::PointerEvent&) override;
  void OnPointerUp(const sky::PointerEvent&) override;
  void PostRewindPrepp();
  void WatchAdToRewind();
  static void reflect(sky::Registry& r);

 private:
  void LimitRewindTime();
  void DisableButton();
  void Release(bool countdownNow);
  // The countdown, less the first `skip` seconds of it (the part the level already played).
  sky::Routine PostRewindTimer(double skip = 0);
  RewindManager* Recorder();
  void Tint(const sky::Color& c);

  sky::Ref<RewindManager> recorder_;
  bool pressed_ = false;       // a press began on the button and is not yet released
  bool countdownDue_ = false;  // a release came while hidden: its countdown plays once shown
};
