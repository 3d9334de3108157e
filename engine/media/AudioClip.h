// AudioClip: a sound's length and file; with no file the desktop build plays a synthesized tone.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace sky {

class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "AudioClip";
  const char* AssetKind() const override { return kAssetKind; }

  double length = 0;   // seconds
  std::string file;    // content path; empty: a tone
  float toneHz = 440;  // pitch of the tone when there is no file

  // {"length": seconds >= 0, "file": "sounds/click.wav", "toneHz": 440}
  static std::unique_ptr<AudioClip> FromJson(const Json& data);
};

}  // namespace sky
