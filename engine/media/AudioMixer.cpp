/*
 * Stores decibel parameters by name and turns them into linear gains for groups. Each write to a
 * parameter goes through ClampDecibels, so a stored level is never NaN or out of range. GroupGain
 * follows two lookups, group to parameter and parameter to level, and FromJson fills both maps.
 */
#include "AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "AssetJson.h"

namespace sky {

float ClampDecibels(float dB) {
  // Tested first because comparisons with NaN are false, so clamp would hand it back unchanged.
  if (std::isnan(dB)) return AudioMixer::kMinDb;
  return std::clamp(dB, AudioMixer::kMinDb, AudioMixer::kMaxDb);
}

void AudioMixer::Expose(const std::string& name, float dB) { params_[name] = ClampDecibels(dB); }

bool AudioMixer::SetFloat(const std::string& name, float dB) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  it->second = ClampDecibels(dB);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& dB) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  dB = it->second;
  return true;
}

// For example -20 dB gives 0.1, 0 dB gives 1 and 20 dB gives 10. The floor gives exactly 0, where
// the formula would leave 0.0001. A group whose parameter isn't exposed also plays at gain 1.
float AudioMixer::GroupGain(const std::string& group) const {
  auto g = groups.find(group);
  float dB = 0;
  if (g == groups.end() || !GetFloat(g->second, dB)) return 1;
  // -80 dB is the mixer's silence.
  return dB <= kMinDb ? 0.f : std::pow(10.f, dB / 20.f);
}

std::unique_ptr<AudioMixer> AudioMixer::FromJson(const Json& data) {
  detail::AssetJson in(data, {"parameters", "groups"});
  auto m = std::make_unique<AudioMixer>();
  if (in.Has("parameters")) {
    const Json& p = in["parameters"];
    if (!p.is_object()) throw FieldError("'parameters': expected {\"Name\": decibels, ...}");
    for (auto it = p.begin(); it != p.end(); ++it) {
      if (!it.value().is_number()) throw FieldError("'parameters." + it.key() + "': expected a number of decibels");
      // Out-of-range levels in the file are clamped rather than refused: 35 is stored as 20.
      m->Expose(it.key(), it.value().get<float>());
    }
  }
  // Must come after the parameters, since each group is checked against the ones already exposed.
  if (in.Has("groups")) {
    const Json& g = in["groups"];
    if (!g.is_object()) throw FieldError("'groups': expected {\"Group\": \"Parameter\", ...}");
    for (auto it = g.begin(); it != g.end(); ++it) {
      if (!it.value().is_string()) throw FieldError("'groups." + it.key() + "': expected a parameter name");
      std::string param = it.value().get<std::string>();
      if (!m->params_.count(param)) throw FieldError("'groups." + it.key() + "': no parameter '" + param + "'");
      m->groups[it.key()] = param;
    }
  }
  return m;
}

}  // namespace sky
