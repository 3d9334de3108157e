// AudioMixer: exposed parameters in decibels; groups ("SFX", "BGM") each follow one parameter.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace sky {

class AudioMixer : public Asset {
 public:
  static constexpr const char* kAssetKind = "AudioMixer";
  const char* AssetKind() const override { return kAssetKind; }

  static constexpr float kMinDb = -80, kMaxDb = 20;

  // Makes `name` an exposed parameter at `dB` (clamped like SetFloat).
  void Expose(const std::string& name, float dB);
  // Clamps to [-80, 20]; -inf and NaN become -80. False (and nothing changes) for unknown names.
  bool SetFloat(const std::string& name, float dB);
  bool GetFloat(const std::string& name, float& dB) const;
  const std::map<std::string, float>& parameters() const { return params_; }

  // group -> the parameter that sets its level
  std::map<std::string, std::string> groups;
  // Linear gain of an output group (1 for a group no parameter controls), for the audio output.
  float GroupGain(const std::string& group) const;

  // {"parameters": {"SfxVolume": 0, ...}, "groups": {"SFX": "SfxVolume", ...}}
  static std::unique_ptr<AudioMixer> FromJson(const Json& data);

 private:
  std::map<std::string, float> params_;
};

float ClampDecibels(float dB);

}  // namespace sky
