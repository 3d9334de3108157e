// One rewarded ad object for one ad unit: load, show, destroy, earned and closed notifications.
//
// Everything here is called on the main thread. The handlers run on the SDK's own thread; forward
// them to the MainThreadExecutor instead of touching game state there. A handler calling back into
// the SDK is refused with a log line.
// An ad that has been shown and closed is spent: it reads None and refuses new loads, so the game
// creates a fresh object for the next one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AdRequest.h"
#include "AdTypes.h"

namespace sky::ads {

class MobileAds;
class RewardedAd;
namespace detail {
struct SdkLink;
class SdkThread;
}  // namespace detail

using RewardHandler = std::function<void(const RewardedAd& sender, const Reward& reward)>;
using ClosedHandler = std::function<void(const RewardedAd& sender, const EventArgs& args)>;

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  // Only MobileAds::CreateRewardedAd can make one.
  class Key {
    friend class MobileAds;
    Key() = default;
  };
  RewardedAd(Key, std::weak_ptr<detail::SdkLink> sdk, std::string unitId);
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  const std::string& UnitId() const { return unitId_; }

  void OnUserEarnedReward(RewardHandler handler);
  void OnAdClosed(ClosedHandler handler);

  // Starts (or restarts) a load; it completes at a later AdvanceTo, or never without fill/network.
  // Ignored while showing, once spent, or after Destroy.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return state_ == AdState::Loaded; }
  // Puts a loaded ad on screen. On a not loaded ad the phone SDK reports a failed show; the
  // stand-in ignores it with a log line.
  void Show();
  // From here on: not loaded, every call a no-op, and no callbacks, except the earned and closed
  // notifications of a showing the player had already finished (they are on their way).
  void Destroy();

  AdState State() const { return state_; }
  bool IsDestroyed() const { return destroyed_; }
  // The last accepted load's request and the request configuration it went out with.
  const std::optional<AdRequest>& LastRequest() const { return lastRequest_; }
  const RequestConfiguration& LastRequestConfiguration() const { return lastConfiguration_; }

 private:
  friend class MobileAds;
  friend class detail::SdkThread;

  MobileAds* Sdk() const;

  std::weak_ptr<detail::SdkLink> sdk_;
  std::string unitId_;
  AdState state_ = AdState::None;
  bool spent_ = false;
  bool destroyed_ = false;
  std::uint64_t loadSeq_ = 0;  // matches a completion to the load that asked for it
  std::optional<AdRequest> lastRequest_;
  RequestConfiguration lastConfiguration_;
  // Main thread only; a finished showing takes a copy along to the SDK thread.
  std::vector<RewardHandler> earnedHandlers_;
  std::vector<ClosedHandler> closedHandlers_;
};

}  // namespace sky::ads
