/*
 * Paints the ad back to front from the overlay's elapsed time and keeps no state of its own;
 * shapes are given on the 1920 x 1080 canvas and R maps them into the window.
 */
#include "app/desktop/AdOverlayDraw.h"

#include <cmath>

#include "app/desktop/CanvasMap.h"

namespace sky::desktop {

void DrawAdOverlay(Renderer& r, const AdOverlay& ad, const std::string& product, int w, int h) {
  CanvasMapping map = CanvasMapping::Fit({AdOverlay::kCanvasWidth, AdOverlay::kCanvasHeight}, w, h);
  auto R = [&](float x, float y, float rw, float rh) { return map.ToWindow({x, y, rw, rh}); };
  // Fills the whole window first, so the bars around a fitted canvas do not show the game.
  r.DrawRect({0, 0, float(w), float(h)}, {0.02f, 0.03f, 0.06f, 1});
  r.DrawGradient(R(0, 0, 1920, 1080), {0.05f, 0.1f, 0.22f, 1}, {0.28f, 0.5f, 0.85f, 1});
  // A skyline that drifts by, so the "video" moves.
  float t = float(ad.Elapsed());
  // 14 towers 160 apart fill the 2240 loop evenly, and x runs from -160 to 2080, so a tower wraps
  // while off the canvas. Adding 1920 * 4 keeps fmod's input positive, as ten seconds take off
  // only 900.
  for (int i = 0; i < 14; ++i) {
    float x = std::fmod(float(i) * 160.f - t * 90.f + 1920.f * 4, 2240.f) - 160.f;
    float hgt = 180.f + float((i * 137) % 5) * 70.f;
    r.DrawRect(R(x, 200, 120, hgt), {0.08f, 0.12f, 0.2f, 1});
  }
  r.DrawRect(R(0, 140, 1920, 60), {0.12f, 0.12f, 0.14f, 1});
  float carX = std::fmod(t * 260.f, 2200.f) - 200.f;
  r.DrawRect(R(carX, 200, 160, 50), {0.9f, 0.2f, 0.15f, 1});
  r.DrawText(product, 130 * map.scale, R(0, 640, 1920, 200), 1, {1, 1, 1, 1});
  int left = ad.SecondsLeft();
  std::string line = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
  r.DrawText(line, 56 * map.scale, R(0, 540, 1920, 90), 1, {1, 0.86f, 0.35f, 1});
  r.DrawRect(R(160, 60, 1600, 24), {0, 0, 0, 0.5f});
  r.DrawRect(R(160, 60, 1600 * float(ad.Progress()), 24), {1, 0.82f, 0.29f, 1});
  Rect close = AdOverlay::CloseButtonRect();
  r.DrawRect(R(close.x, close.y, close.width, close.height), {0, 0, 0, 0.6f});
  r.DrawText("Close", 44 * map.scale, R(close.x, close.y, close.width, close.height), 1, {1, 1, 1, 1});
}

}  // namespace sky::desktop
