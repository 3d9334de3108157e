/*
 * Paints the collected widgets in list order. Within one widget DrawWidgets goes from back to
 * front: image, raw image or film, slider, scroll bar, text. ShownVideos is built beforehand and
 * tells it which raw images stand for a video. It holds bare pointers to the players, so it must
 * not outlive their objects.
 */
#include "app/desktop/WidgetDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky::desktop {

namespace {

// The renderer's alignment code: 1 for center, 2 for right, 0 for anything else.
int AlignOf(const Text& t) {
  std::string a = t.alignment();
  return a == "center" ? 1 : a == "right" ? 2 : 0;
}

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A negative `d` grows the box: -2 turns a width of 20 into 24. Too large an inset ends at size
// zero, not below.
Rect Inset(const Rect& r, float d) {
  return {r.x + d, r.y + d, std::max(0.f, r.width - 2 * d), std::max(0.f, r.height - 2 * d)};
}

// The maker's splash film, drawn rather than decoded: a night skyline rises, a car jumps a
// ramp across it and the sky brightens towards the title.
void DrawSplashFilm(Renderer& r, const Rect& box, double t, double length) {
  // Progress from 0 to 1 drives the sky colours; a film without a length shows its final sky.
  float k = length > 0 ? float(std::clamp(t / length, 0.0, 1.0)) : 1.f;
  Color top{0.04f + 0.18f * k, 0.06f + 0.26f * k, 0.16f + 0.42f * k, 1};
  Color bottom{0.35f + 0.45f * k, 0.2f + 0.35f * k, 0.25f + 0.2f * k, 1};
  r.DrawGradient(box, bottom, top);
  // Shapes are laid out for a box 1920 wide. Both axes scale by the width, so proportions hold in
  // a box of any height.
  float u = box.width / 1920.f;
  for (int i = 0; i < 16; ++i) {
    // Towers rise in five staggered groups, each taking 0.625 s: the first starts at once, the
    // last 0.3 s later.
    float rise = std::clamp(float(t) * 1.6f - float(i % 5) * 0.12f, 0.f, 1.f);
    // The modulus gives uneven heights that are the same every frame, from 140 to 470: tower 1
    // gets 4 steps of 55, so 360.
    float hgt = (140.f + float((i * 137) % 7) * 55.f) * rise;
    r.DrawRect({box.x + float(i) * 124 * u, box.y, 110 * u, hgt * u}, {0.05f, 0.07f, 0.13f, 1});
    // One window per full 60 units of current height, so they appear as the tower grows.
    for (int w = 0; w < int(hgt / 60); ++w)
      r.DrawRect({box.x + (float(i) * 124 + 24) * u, box.y + (30 + float(w) * 60) * u, 14 * u, 18 * u},
                 {1, 0.85f, 0.4f, 0.8f});
  }
  // The ramp and the car's arc over the skyline.
  for (int s = 0; s < 28; ++s)  // the kicker: thin slices rising to its lip
    r.DrawRect({box.x + (200 + float(s) * 15) * u, box.y, 15.5f * u, (8 + float(s) * 4.2f) * u},
               {0.85f, 0.45f, 0.12f, 1});
  float x = 250 + float(t) * 620;
  // Half a sine wave: from 90 up to 510 at 0.9 s and back to 90 at 1.8 s, where the clamp keeps
  // the car level while x goes on.
  float y = 90 + std::max(0.f, std::sin(std::clamp(float(t) / 1.8f, 0.f, 1.f) * 3.14159f)) * 420;
  r.DrawRect({box.x + x * u, box.y + y * u, 150 * u, 48 * u}, {0.92f, 0.18f, 0.14f, 1});
  r.DrawRect({box.x + (x + 20) * u, box.y + (y - 16) * u, 32 * u, 32 * u}, {0.08f, 0.08f, 0.08f, 1});
  r.DrawRect({box.x + (x + 98) * u, box.y + (y - 16) * u, 32 * u, 32 * u}, {0.08f, 0.08f, 0.08f, 1});
}

// A slider with its own image is a bar (the image is its track) that fills to its value; one
// without draws a thin track. Either shows a handle only when it can be dragged.
void DrawSlider(Renderer& r, const Widget& w) {
  const Slider& s = *w.slider;
  const Rect& box = w.box;
  float t = s.normalizedValue();
  Rect track = w.image ? Inset(box, std::min(box.width, box.height) * 0.12f)
                       : Rect{box.x, box.y + box.height * 0.35f, box.width, box.height * 0.3f};
  if (!w.image) r.DrawRect(track, Looked({0, 0, 0, 0.55f}, w.look));
  Color fill = w.image ? Color{1, 0.82f, 0.29f, 1} : Color{0.3f, 0.7f, 1, 1};
  r.DrawRect({track.x, track.y, track.width * t, track.height}, Looked(fill, w.look));
  if (!s.interactable) return;
  // The handle is at least 12 units square and centred on the value, so at 0 and 1 half of it
  // hangs past the end of the box.
  float side = std::max(box.height, 12.f);
  Rect handle{box.x + box.width * t - side * 0.5f, box.y + (box.height - side) * 0.5f, side, side};
  // Drawn first and 2 units larger on each side, which leaves a dark rim around the white handle.
  r.DrawRect(Inset(handle, -2), Looked({0.1f, 0.2f, 0.35f, 1}, w.look));
  r.DrawRect(handle, Looked({1, 1, 1, 1}, w.look));
}

void DrawScrollbar(Renderer& r, const Widget& w) {
  const Scrollbar& s = *w.scrollbar;
  // With an image, DrawWidgets has already painted the track.
  if (!w.image) r.DrawRect(w.box, {0, 0, 0, 0.35f});
  Rect handle = Inset(ScrollHandle(w.box, s.value(), s.size()), std::min(w.box.width, w.box.height) * 0.12f);
  r.DrawRect(handle, Looked({1, 1, 1, 0.9f}, w.look));
}

}  // namespace

ShownVideos::ShownVideos(const Engine& engine) {
  engine.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    if (auto* v = go.GetComponent<VideoPlayer>()) players_.push_back(v);
  });
}

const VideoPlayer* ShownVideos::Showing(const std::string& clip) const {
  // Without this, a raw image with no texture would match a player whose clip is empty.
  if (clip.empty()) return nullptr;
  // Enabled is tested at each call, while active objects were picked out in the constructor.
  for (const VideoPlayer* v : players_)
    if (v->enabled() && v->clip == clip) return v;
  return nullptr;
}

bool ShownVideos::AnyPlaying() const {
  return std::any_of(players_.begin(), players_.end(), [](const VideoPlayer* v) { return v->isPlaying(); });
}

void DrawWidgets(Renderer& r, const ShownVideos& videos, const std::vector<Widget>& widgets) {
  bool clipping = false;
  for (const Widget& wd : widgets) {
    const Rect& box = wd.box;
    // Each clipped widget sets its own rectangle. Unclip is due only when an unclipped one
    // follows, or after the loop, so that no clip leaks into later drawing.
    if (wd.clipped) {
      r.Clip(wd.clip);
      clipping = true;
    } else if (clipping) {
      r.Unclip();
      clipping = false;
    }
    if (wd.image && wd.image->color.a > 0) {
      Rect fill = box;
      // Fills from the left: an amount of 0.25 on a box 200 wide draws 50.
      fill.width *= wd.image->fillAmount();
      Color c = Looked(wd.image->color, wd.look);
      // A held button also sinks a little, so the press reads even on a dark face.
      if (wd.look == WidgetLook::Pressed && wd.button) fill = Inset(fill, std::min(fill.width, fill.height) * 0.03f);
      // A sprite that cannot be drawn falls back to a flat box in the same colour.
      if (!r.DrawPicture(wd.image->sprite, fill, c)) r.DrawRect(fill, c);
    }
    if (wd.rawImage) {
      const RawImage& raw = *wd.rawImage;
      Color c = Looked(raw.color, wd.look);
      // A matching video wins over the texture's own picture; a named texture that cannot be drawn
      // becomes a dark gradient.
      if (const VideoPlayer* video = videos.Showing(raw.texture))
        DrawSplashFilm(r, box, video->time(), video->length);
      else if (raw.texture.empty())
        r.DrawRect(box, c);
      else if (!r.DrawPicture(raw.texture, box, c))
        r.DrawGradient(box, Scaled(c, 0.06f), Scaled(c, 0.2f));
    }
    if (wd.slider) DrawSlider(r, wd);
    if (wd.scrollbar) DrawScrollbar(r, wd);
    if (wd.text && !wd.text->text.empty())
      r.DrawText(wd.text->text, float(wd.text->fontSize) * wd.map.scale, box, AlignOf(*wd.text),
                 Looked(wd.text->color, wd.look));
  }
  if (clipping) r.Unclip();
}

}  // namespace sky::desktop
