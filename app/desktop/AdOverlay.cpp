/*
 * Counts down one ad at a time: Update adds the frame time and reports the end, while RequestClose
 * leaves a flag that the next Update turns into an outcome.
 */
#include "app/desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/CanvasMap.h"

namespace sky::desktop {

AdOverlay::Outcome AdOverlay::Update(const void* showingAd, double realSeconds) {
  if (showingAd != ad_) {
    ad_ = showingAd;
    elapsed_ = 0;
    closeRequested_ = false;
    reported_ = false;
  }
  if (!ad_ || reported_) return Outcome::None;
  // Looked at before time is added, so a close asked for just before the last frame still earns
  // nothing.
  if (closeRequested_) {
    reported_ = true;
    return Outcome::Closed;
  }
  if (realSeconds > 0) elapsed_ += realSeconds;
  if (elapsed_ >= kLengthSeconds) {
    elapsed_ = kLengthSeconds;
    reported_ = true;
    return Outcome::Earned;
  }
  return Outcome::None;
}

void AdOverlay::RequestClose() {
  if (ad_ && !reported_) closeRequested_ = true;
}

// The 1e-9 absorbs rounding in the summed frame times: 3.0000000001 left shows 3, not 4.
int AdOverlay::SecondsLeft() const { return int(std::ceil(std::max(0.0, kLengthSeconds - elapsed_) - 1e-9)); }

double AdOverlay::Progress() const { return std::clamp(elapsed_ / kLengthSeconds, 0.0, 1.0); }

bool OverlayCloseHit(int w, int h, float x, float y) {
  Vec2 p = CanvasMapping::Fit({AdOverlay::kCanvasWidth, AdOverlay::kCanvasHeight}, w, h).ToCanvas(x, y);
  Rect c = AdOverlay::CloseButtonRect();
  return p.x >= c.x && p.x <= c.x + c.width && p.y >= c.y && p.y <= c.y + c.height;
}

}  // namespace sky::desktop
