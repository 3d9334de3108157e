// Plain data the ads SDK exchanges with the game: states, configuration, adapter status, rewards.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace sky::ads {

// What the runner's `ad.state` shows for an ad object. A spent or destroyed ad reads None.
enum class AdState { None, Loading, Loaded, Showing };
const char* ToString(AdState state);

enum class TagForChildDirectedTreatment { Unspecified, True, False };

struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  std::vector<std::string> testDeviceIds;
  bool operator==(const RequestConfiguration&) const = default;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState initializationState = AdapterState::NotReady;
  std::string description;
};

// Ordered by adapter name so every run iterates it the same way.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapterStatusMap;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

struct EventArgs {};

}  // namespace sky::ads
