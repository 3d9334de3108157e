// GoogleAdMobController: the game's one gateway to the mobile ads SDK. Waits for a connection,
// initialises the SDK, keeps the rewarded slots loaded, shows them on request and reports every
// close through the slot's scene-bound event. Interstitial requests only raise a close event.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "game/ads/AdProtocol.h"
#include "platform/ads/MobileAds.h"

// Ad objects are made at run time; tools read a slot as its state ("none", "loading", ...).
template <>
struct sky::FieldTraits<std::shared_ptr<sky::ads::RewardedAd>> {
  static void Load(std::shared_ptr<ads::RewardedAd>&, const Json&, LoadContext&) {
    throw FieldError("ad objects are made at run time, not set in scene data");
  }
  static Value Get(const std::shared_ptr<ads::RewardedAd>& ad) {
    return Value::Str(ads::ToString(ad ? ad->State() : ads::AdState::None));
  }
  static bool Set(std::shared_ptr<ads::RewardedAd>&, const Value&) { return false; }
  // A copy loads its own ads.
  static void Copy(std::shared_ptr<ads::RewardedAd>& d, const std::shared_ptr<ads::RewardedAd>&, const CloneMap&) {
    d = nullptr;
  }
};

class GoogleAdMobController : public sky::Component {
 public:
  struct RewardedAdIds {
    std::string AdPlacementName;
    std::string IOS;
    std::string ANDROID;
    sky::SceneEvent CloseAdCallBack;
    static constexpr bool reflectRecord = true;
    static void Reflect(sky::RecordFields<RewardedAdIds>& f);
  };
  struct InterstitialAdIds {
    std::string AdPlacementName;
    std::string IOS;
    std::string ANDROID;
    sky::SceneEvent CloseAdCallBack;
    static constexpr bool reflectRecord = true;
    static void Reflect(sky::RecordFields<InterstitialAdIds>& f);
  };
  struct BannerAdIds {
    std::string AdPlacementName;
    std::string IOS;
    std::string ANDROID;
    static constexpr bool reflectRecord = true;
    static void Reflect(sky::RecordFields<BannerAdIds>& f);
  };

  // The SDK vendor's published test unit for rewarded ads.
  static constexpr const char* kTestRewardedUnitId = "ca-app-pub-3940256099942544/5224354917";
  static constexpr int kRewardedSlots = 7;

  static sky::Ref<GoogleAdMobController> instance;

  std::vector<BannerAdIds> BannerAds;
  std::vector<InterstitialAdIds> InterstitialAds;
  std::vector<RewardedAdIds> RewardedAds;
  std::shared_ptr<sky::ads::RewardedAd> rewardedAd1;
  std::shared_ptr<sky::ads::RewardedAd> rewardedAd2;
  std::shared_ptr<sky::ads::RewardedAd> rewardedAd3;
  std::shared_ptr<sky::ads::RewardedAd> rewardedAd4;
  std::shared_ptr<sky::ads::RewardedAd> rewardedAd5;
  std::shared_ptr<sky::ads::RewardedAd> rewardedAd6;
  std::shared_ptr<sky::ads::RewardedAd> rewardedAd7;
  int32_t TotalNoofRewardedAds = 0;
  RewardKind rewardAdIndex = RewardKind::None;
  InterstitialSlot interstitialAdVal = InterstitialSlot::None;
  bool isInternetActive = false;
  bool rewardEarned = false;
  bool justRewarded = false;
  bool isTest = false;
  bool commonIDs = false;
  float timeleft = 0.5f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void InitNoofAds();
  void Init();
  // SDK thread: hands the work to the main thread.
  void HandleInitCompleteAction(sky::ads::InitializationStatus initstatus);

  void RequestAndLoadRewardedAd1() { RequestAndLoadRewardedAd(1); }
  void RequestAndLoadRewardedAd2() { RequestAndLoadRewardedAd(2); }
  void RequestAndLoadRewardedAd3() { RequestAndLoadRewardedAd(3); }
  void RequestAndLoadRewardedAd4() { RequestAndLoadRewardedAd(4); }
  void RequestAndLoadRewardedAd5() { RequestAndLoadRewardedAd(5); }
  void RequestAndLoadRewardedAd6() { RequestAndLoadRewardedAd(6); }
  void RequestAndLoadRewardedAd7() { RequestAndLoadRewardedAd(7); }

  // SDK thread: each hands its slot's work to the main thread.
  void HandleUserEarnedReward1(const sky::ads::RewardedAd& sender, const sky::ads::Reward& args) { PostEarned(1); }
  void HandleUserEarnedReward2(const sky::ads::RewardedAd& sender, const sky::ads::Reward& args) { PostEarned(2); }
  void HandleUserEarnedReward3(const sky::ads::RewardedAd& sender, const sky::ads::Reward& args) { PostEarned(3); }
  void HandleUserEarnedReward4(const sky::ads::RewardedAd& sender, const sky::ads::Reward& args) { PostEarned(4); }
  void HandleUserEarnedReward5(const sky::ads::RewardedAd& sender, const sky::ads::Reward& args) { PostEarned(5); }
  void HandleUserEarnedReward6(const sky::ads::RewardedAd& sender, const sky::ads::Reward& args) { PostEarned(6); }
  void HandleUserEarnedReward7(const sky::ads::RewardedAd& sender, const sky::ads::Reward& args) { PostEarned(7); }
  void HandleRewardedAdClosed1(const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) { PostClosed(1); }
  void HandleRewardedAdClosed2(const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) { PostClosed(2); }
  void HandleRewardedAdClosed3(const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) { PostClosed(3); }
  void HandleRewardedAdClosed4(const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) { PostClosed(4); }
  void HandleRewardedAdClosed5(const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) { PostClosed(5); }
  void HandleRewardedAdClosed6(const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) { PostClosed(6); }
  void HandleRewardedAdClosed7(const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) { PostClosed(7); }

  void ShowRewardedAd(RewardKind index);
  void ShowInterstitial(InterstitialSlot index);
  bool isRewardedAdReady(int val);

  // The ad object of rewarded slot 1 to 7, or null for any other number.
  std::shared_ptr<sky::ads::RewardedAd>* RewardedSlot(int n);

  static void reflect(sky::Registry& r);

 private:
  using MainThreadWork = void (GoogleAdMobController::*)(int slot);

  void RequestAndLoadRewardedAd(int n);
  void RequestRewardedAds();
  void CompleteInit(const sky::ads::InitializationStatus& initstatus);
  void PostEarned(int n) { Post(&GoogleAdMobController::RewardEarnedOnMain, n); }
  void PostClosed(int n) { Post(&GoogleAdMobController::RewardedAdClosedOnMain, n); }
  // SDK thread, while the main thread waits in the SDK's frame handshake.
  void Post(MainThreadWork work, int slot);
  void RewardEarnedOnMain(int n);
  void RewardedAdClosedOnMain(int n);

  // Set on the main thread before any ad or init can call back; read by the SDK thread only while
  // the main thread waits for it.
  sky::Ref<GoogleAdMobController> self_;
  sky::ads::MobileAds* sdk_ = nullptr;
};
