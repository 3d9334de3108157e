/*
 * Reads a clip from JSON over the member defaults, then checks the ranges that the field readers
 * leave open.
 */
#include "AudioClip.h"

#include <cmath>

#include "AssetJson.h"

namespace sky {

std::unique_ptr<AudioClip> AudioClip::FromJson(const Json& data) {
  detail::AssetJson in(data, {"length", "file", "toneHz"});
  auto c = std::make_unique<AudioClip>();
  in.Read("length", c->length);
  in.Read("file", c->file);
  in.Read("toneHz", c->toneHz);
  // NaN passes a plain "< 0" test, so finiteness is checked as well.
  if (!std::isfinite(c->length) || c->length < 0) throw FieldError("'length': must be a number of seconds >= 0");
  if (!std::isfinite(c->toneHz) || c->toneHz <= 0) throw FieldError("'toneHz': must be a number > 0");
  return c;
}

}  // namespace sky
