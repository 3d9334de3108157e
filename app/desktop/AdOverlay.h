// The rewarded "video" the desktop shows while the ads SDK has an ad on screen: a countdown of
// real time; watching it out earns the reward, closing early does not.
#pragma once
#include "engine/ui/RectTransform.h"

namespace sky::desktop {

class AdOverlay {
 public:
  static constexpr double kLengthSeconds = 10;
  // The overlay is laid out on a canvas of this size, like the game's widgets.
  static constexpr float kCanvasWidth = 1920, kCanvasHeight = 1080;

  enum class Outcome { None, Earned, Closed };

  // Once per frame with the ad on screen (null: none) and the real frame time. A new ad starts
  // the countdown from the beginning. Returns what to report to the SDK this frame, once per ad.
  Outcome Update(const void* showingAd, double realSeconds);
  // The player closes the ad (Close button or Escape); reported by the next Update.
  void RequestClose();

  bool Visible() const { return ad_ != nullptr && !reported_; }
  double Elapsed() const { return elapsed_; }
  // Whole seconds left, rounded up: 10 at the start, 0 at the end.
  int SecondsLeft() const;
  double Progress() const;  // 0..1

  // Where the Close button sits on the overlay's canvas.
  static Rect CloseButtonRect() { return {kCanvasWidth - 260, kCanvasHeight - 130, 220, 90}; }

 private:
  const void* ad_ = nullptr;
  double elapsed_ = 0;
  bool closeRequested_ = false;
  bool reported_ = false;
};

// Whether a window point (pixels, top left first) falls on the Close button of the overlay as
// it is fitted into a `width` x `height` window.
bool OverlayCloseHit(int width, int height, float x, float y);

}  // namespace sky::desktop
