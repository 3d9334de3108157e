/*
 * Registers the text and image widgets for reflection, routing values that have rules through
 * their setters.
 */
#include <algorithm>
#include <cmath>

#include "Image.h"
#include "Text.h"
#include "engine/core/Reflection.h"

namespace sky {

void Text::SetAlignment(std::string a) {
  // Checked before the assignment, so a rejected value leaves the old alignment in place.
  if (a != "left" && a != "center" && a != "right")
    throw FieldError("alignment must be \"left\", \"center\" or \"right\", got \"" + a + "\"");
  alignment_ = std::move(a);
}

void Text::reflect(Registry& r) {
  r.type<Text>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .property("alignment", &Text::alignment, &Text::SetAlignment);
}

void Image::SetFillAmount(float f) {
  // std::clamp would pass NaN through, so NaN keeps the old fill; 1.5 becomes 1 and -0.2 becomes
  // 0.
  if (std::isnan(f)) return;
  fillAmount_ = std::clamp(f, 0.f, 1.f);
}

void Image::reflect(Registry& r) {
  r.type<Image>("Image")
      .field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
      .field("raycastTarget", &Image::raycastTarget);
}

void RawImage::reflect(Registry& r) {
  r.type<RawImage>("RawImage").field("texture", &RawImage::texture).field("color", &RawImage::color);
}

}  // namespace sky
