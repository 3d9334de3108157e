/*
 * Runs the prompt from star tap to closing. A tap records the rating, redraws the stars and
 * enables the submit button, which Awake had switched off. Submitting plays the click, waits a
 * second of real time, then takes one of two routes by RateCount. Both routes end by deactivating
 * this object.
 */
#include "RateManager.h"

#include "engine/core/Facades.h"
#include "engine/runtime/App.h"
#include "game/GameUi.h"

using game_ui::Show;

void RateManager::Awake() {
  // Only at wake-up: within a scene the prompt keeps the last rating for its next opening.
  if (sky::Button* b = RateButton.Get()) b->interactable = false;
}

void RateManager::OnEnable() { Show(rateBox, true); }

void RateManager::OnRateStarTap(int mCount) {
  RateCount = mCount;
  // All stars are hidden first, so a lower second tap shows fewer: 5 then 2 leaves two.
  for (const auto& star : mRateStars) Show(star, false);
  // The size test covers a count above the number of stars; zero or less shows none.
  for (int32_t k = 0; k < RateCount && size_t(k) < mRateStars.size(); ++k) Show(mRateStars[size_t(k)], true);
  if (sky::Button* b = RateButton.Get()) b->interactable = true;
}

void RateManager::OnRateSubmit() { StartCoroutine(OnRateSubmitClicked()); }

sky::Routine RateManager::OnRateSubmitClicked() {
  if (sky::AudioSource* s = clickSound.Get()) s->Play();
  co_await sky::WaitForSecondsRealtime(1);
  if (RateCount <= 3)
    OnFakeReviewSubmission();
  else
    StartCoroutine(OpenStorePage());
}

void RateManager::OnFakeReviewSubmission() {
  sky::Debug::Log("Fake review");
  StartCoroutine(ThankYou());
}

sky::Routine RateManager::ThankYou() {
  // The box stays hidden after the popup closes; OnEnable shows it again when the object is next
  // activated.
  Show(rateBox, false);
  Show(FakeSubmissionPopup, true);
  co_await sky::WaitForSeconds(2);
  Show(FakeSubmissionPopup, false);
  gameObject()->SetActive(false);
}

// The running platform's store page, as the rate buttons open: an iPhone cannot open the Android one.
sky::Routine RateManager::OpenStorePage() {
  sky::Application::OpenPlatformSetting("store");
  co_await sky::WaitForSeconds(1);
  gameObject()->SetActive(false);
}

void RateManager::reflect(sky::Registry& r) {
  r.type<RateManager>("RateManager")
      .field("FakeSubmissionPopup", &RateManager::FakeSubmissionPopup)
      .field("RateButton", &RateManager::RateButton)
      .field("mRateStars", &RateManager::mRateStars)
      .field("RateCount", &RateManager::RateCount)
      .field("clickSound", &RateManager::clickSound)
      .field("rateBox", &RateManager::rateBox)
      .op("OnRateStarTap", &RateManager::OnRateStarTap)
      .op("OnRateSubmit", &RateManager::OnRateSubmit)
      .op("OnFakeReviewSubmission", &RateManager::OnFakeReviewSubmission);
}
