// The media asset kinds scenes can declare, made from their JSON, and run-wide audio queries.
//
// Scene files list assets as {"kind": K, "name": N, ...keys}; the keys per kind:
//   "Material"    color ("#RRGGBB" or [r,g,b(,a)]), texture (string), shader (string, "standard")
//   "SkyMaterial" the Material keys plus top, horizon, bottom (colours), sun (bool),
//                 sunDirection ([x,y,z], towards the sun), sunColor, sunSize (radians)
//   "AudioClip"   length (seconds >= 0), file (content path; empty: a tone), toneHz (> 0)
//   "AudioMixer"  parameters {"SfxVolume": dB, ...}, groups {"SFX": "SfxVolume", ...}
// Unknown keys and wrong types are refused with a message naming the key.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/Material.h"

namespace sky {

// Null with `error` set (naming the key) for an unknown kind or bad data. The asset is named `name` and remembered
// for AllAssetsOfKind.
std::unique_ptr<Asset> CreateAssetFromJson(const std::string& kind, const std::string& name, const Json& data,
                                           std::string* error = nullptr);
// The kinds CreateAssetFromJson knows, sorted.
std::vector<std::string> MediaAssetKinds();

// Assets of `kind` that `engine` holds, among those made by CreateAssetFromJson, oldest first.
std::vector<Asset*> AllAssetsOfKind(const Engine& engine, const std::string& kind);

struct AudioListenerSnapshot {
  float volume = 1;
  bool pause = false;
};
AudioListenerSnapshot AudioListenerState();

}  // namespace sky
