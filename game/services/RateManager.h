// RateManager: the rating prompt of the gameplay scene, opened now and then after a victory.
// Four or five stars open the game's store page; one to three get a thank-you and stay here.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"

class RateManager : public sky::Component {
 public:
  sky::Ref<sky::GameObject> FakeSubmissionPopup;
  sky::Ref<sky::Button> RateButton;
  std::vector<sky::Ref<sky::GameObject>> mRateStars;  // index 0 = first star
  int32_t RateCount = 5;
  sky::Ref<sky::AudioSource> clickSound;
  sky::Ref<sky::GameObject> rateBox;

  void Awake() override;
  void OnEnable() override;

  // Bound to the star buttons, each passing its own number from 1.
  void OnRateStarTap(int mCount);
  void OnRateSubmit();
  sky::Routine OnRateSubmitClicked();
  void OnFakeReviewSubmission();

  static void reflect(sky::Registry& r);

 private:
  sky::Routine ThankYou();
  sky::Routine OpenStorePage();
};
