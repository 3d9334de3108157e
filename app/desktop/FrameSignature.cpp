/*
 * Folds the camera, sky, items, puffs and widgets of a frame into one 64-bit number, byte by byte
 * and in a fixed order. Each list is preceded by its length. Widget objects go in as pointers, so
 * a signature is only worth comparing within one run.
 */
#include "app/desktop/FrameSignature.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky::desktop {

namespace {

class Hasher {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void Value(const T& v) {
    // Hashes the value's own memory, so T must have no padding and keep no content elsewhere;
    // strings go through Str for that reason.
    Bytes(&v, sizeof v);
  }
  void Floats(const float* f, size_t n) { Bytes(f, n * sizeof(float)); }
  void Str(const std::string& s) {
    // The length goes first so that "ab" then "c" differs from "a" then "bc".
    Value(s.size());
    Bytes(s.data(), s.size());
  }
  void Col(const Color& c) { Floats(&c.r, 4); }
  // Reads four floats in a row from x, so this relies on Rect's layout, as Col does on Color's.
  void Box(const Rect& r) { Floats(&r.x, 4); }
  std::uint64_t get() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

std::uint64_t FrameSignature(const SceneFrame& f, const std::vector<Widget>& widgets, std::uint64_t extra) {
  Hasher h;
  h.Value(extra);
  h.Value(f.hasCamera);
  h.Floats(glm::value_ptr(f.view), 16);
  h.Floats(glm::value_ptr(f.projection), 16);
  h.Col(f.sky.background);
  h.Col(f.sky.top);
  h.Floats(&f.towardLight.x, 3);
  h.Value(f.items.size());
  for (const DrawItem& item : f.items) {
    h.Value(item.mesh);
    h.Floats(glm::value_ptr(item.model), 16);
    h.Col(item.color);
    h.Value(item.surface);
    h.Value(item.glow);
  }
  h.Value(f.puffs.size());
  for (const Puff& p : f.puffs) {
    h.Floats(&p.position.x, 3);
    h.Value(p.radius);
    h.Col(p.color);
  }
  h.Value(widgets.size());
  for (const Widget& w : widgets) {
    h.Value(w.object);
    h.Box(w.box);
    h.Value(w.clipped);
    // Left out for an unclipped widget, so a change in an unused clip does not alter the
    // signature.
    if (w.clipped) h.Box(w.clip);
    h.Value(w.look);
    if (w.image) {
      h.Col(w.image->color);
      h.Value(w.image->fillAmount());
      h.Str(w.image->sprite);
    }
    if (w.rawImage) {
      h.Col(w.rawImage->color);
      h.Str(w.rawImage->texture);
    }
    if (w.text) {
      h.Str(w.text->text);
      h.Col(w.text->color);
      h.Value(w.text->fontSize);
    }
    if (w.slider) h.Value(w.slider->value());
    if (w.scrollbar) {
      h.Value(w.scrollbar->value());
      h.Value(w.scrollbar->size());
    }
  }
  return h.get();
}

}  // namespace sky::desktop
