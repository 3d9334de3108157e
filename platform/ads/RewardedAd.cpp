// RewardedAd: the ad object's visible state; the timing lives in the SDK.
#include "RewardedAd.h"

#include <utility>

#include "MobileAds.h"

namespace sky::ads {

// Calls resolve the SDK through Sdk(), which gives null once the ad is destroyed or the SDK is
// gone, and are refused on the SDK thread. Accepted loads and shows go to MobileAds, which moves
// state_ through Loading, Loaded, Showing and back to None. Finishing a showing also sets spent_,
// which bars further loads.
RewardedAd::RewardedAd(Key, std::weak_ptr<detail::SdkLink> sdk, std::string unitId)
    : sdk_(std::move(sdk)), unitId_(std::move(unitId)) {}

MobileAds* RewardedAd::Sdk() const {
  if (destroyed_) return nullptr;
  auto link = sdk_.lock();
  return link ? link->sdk : nullptr;
}

void RewardedAd::OnUserEarnedReward(RewardHandler handler) {
  MobileAds* sdk = Sdk();
  if (!sdk || sdk->RefusedOnSdkThread("OnUserEarnedReward")) return;
  earnedHandlers_.push_back(std::move(handler));
}

void RewardedAd::OnAdClosed(ClosedHandler handler) {
  MobileAds* sdk = Sdk();
  if (!sdk || sdk->RefusedOnSdkThread("OnAdClosed")) return;
  closedHandlers_.push_back(std::move(handler));
}

void RewardedAd::LoadAd(const AdRequest& request) {
  MobileAds* sdk = Sdk();
  if (!sdk || sdk->RefusedOnSdkThread("LoadAd")) return;
  if (spent_) {
    sdk->Log("LoadAd ignored for " + unitId_ + ": the ad was shown; create a new one");
    return;
  }
  if (state_ == AdState::Showing) {
    sdk->Log("LoadAd ignored for " + unitId_ + ": it is on screen");
    return;
  }
  // An ad already loaded may load again: it drops back to Loading, so Show is refused until the
  // new load completes.
  sdk->RequestLoad(*this, request);
}

void RewardedAd::Show() {
  MobileAds* sdk = Sdk();
  if (!sdk || sdk->RefusedOnSdkThread("Show")) return;
  if (state_ != AdState::Loaded) {
    sdk->Log(std::string("Show ignored for ") + unitId_ + ": it is " + ToString(state_) + ", not loaded");
    return;
  }
  sdk->RequestShow(*this);
}

void RewardedAd::Destroy() {
  // Looked up before destroyed_ is set, since Sdk() returns null afterwards and the destroy
  // command would never be recorded.
  MobileAds* sdk = Sdk();
  if (destroyed_) return;
  if (sdk && sdk->RefusedOnSdkThread("Destroy")) return;
  destroyed_ = true;
  state_ = AdState::None;
  if (sdk) sdk->RequestDestroy(*this);
  // The SDK thread never reads these: a finished showing carries its own copies.
  earnedHandlers_.clear();
  closedHandlers_.clear();
}

}  // namespace sky::ads
