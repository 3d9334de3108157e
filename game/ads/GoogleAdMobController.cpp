/*
 * Polls for a connection, initialises the SDK on the first success and then loads the rewarded
 * slots. SDK callbacks arrive on another thread, so each is posted to the main thread, where the
 * flags, records and slots are changed. A video runs from ShowRewardedAd through the earned
 * handler, which only sets a flag, to the closed handler, which raises the slot's event and loads
 * the next ad. Callbacks hold a handle instead of a raw pointer and look the controller up again
 * when they run.
 */
#include "GoogleAdMobController.h"

#include <string>
#include <utility>

#include "engine/core/Facades.h"
#include "engine/runtime/App.h"
#include "platform/ads/AdsModule.h"

sky::Ref<GoogleAdMobController> GoogleAdMobController::instance;

namespace {

std::string Trimmed(const std::string& s) {
  const char* space = " \t\n\r\f\v";
  size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

// The first controller becomes the instance and outlives scene loads; a later one removes only its
// own component, not its game object. self_ is set in both cases, before Update can reach Init,
// because every callback is built from it.
void GoogleAdMobController::Awake() {
  if (!instance) {
    instance = this;
    sky::DontDestroyOnLoad(gameObject());
  } else {
    sky::Destroy(this);
  }
  self_ = this;
  InitNoofAds();
}

void GoogleAdMobController::OnDestroy() {
  // No callback may reach this component once it is gone.
  for (int n = 1; n <= kRewardedSlots; ++n) {
    // A reference to the member itself, so that the assignment below empties the slot and not a
    // local copy.
    auto& ad = *RewardedSlot(n);
    if (ad) ad->Destroy();
    ad = nullptr;
  }
}

void GoogleAdMobController::InitNoofAds() { TotalNoofRewardedAds = int32_t(RewardedAds.size()); }

// Counts down and checks the connection only when timeleft drops below zero: soon after start with
// the default 0.5, then after each further 100. A dropout that begins and ends between two checks
// goes unnoticed. One that is seen clears isInternetActive, so the next successful check runs Init
// again.
void GoogleAdMobController::Update() {
  timeleft -= sky::Time::deltaTime();
  if (!(timeleft < 0)) return;
  bool reachable = sky::Application::internetReachability() != sky::Reachability::NotReachable;
  if (!isInternetActive) {
    if (reachable) {
      isInternetActive = true;
      Init();
    }
  } else if (!reachable) {
    isInternetActive = false;
  }
  timeleft = 100;
}

void GoogleAdMobController::Init() {
  sdk_ = sky::AdsModule::Sdk();
  if (!sdk_) return;
  sdk_->SetiOSAppPauseOnBackground(true);

  // The simulator is a test device in every build. A development build adds the device it runs on,
  // a release build the ids from the settings.
  std::vector<std::string> testDevices{"SIMULATOR"};
  if (sky::Application::isDevelopmentBuild()) {
    const std::string& id = sky::Application::deviceUniqueIdentifier();
    sky::Debug::Log("DEVICE ID S = " + id);
    testDevices.push_back(Trimmed(id));
  } else {
    for (const auto& id : sky::App().services->settings.ads.testDeviceIds) testDevices.push_back(id);
  }
  // The configuration is handed over before Initialize, so it is in place when the first ads are
  // requested.
  sky::ads::RequestConfiguration config;
  config.tagForChildDirectedTreatment = sky::ads::TagForChildDirectedTreatment::Unspecified;
  config.testDeviceIds = std::move(testDevices);
  sdk_->SetRequestConfiguration(std::move(config));

  sky::Ref<GoogleAdMobController> self = self_;
  sdk_->Initialize([self](sky::ads::InitializationStatus status) {
    if (GoogleAdMobController* c = self.Get()) c->HandleInitCompleteAction(std::move(status));
  });
}

void GoogleAdMobController::HandleInitCompleteAction(sky::ads::InitializationStatus initstatus) {
  if (!sdk_) return;
  sky::Ref<GoogleAdMobController> self = self_;
  // The status is moved into the closure because the parameter is gone once this handler returns.
  // The handle is looked up only when the work runs, as the controller may be destroyed in
  // between.
  sdk_->Executor().RunOnMainThread([self, status = std::move(initstatus)] {
    if (GoogleAdMobController* c = self.Get()) c->CompleteInit(status);
  });
}

// Adapter states are only logged; an adapter that is not ready does not hold back the loading.
void GoogleAdMobController::CompleteInit(const sky::ads::InitializationStatus& initstatus) {
  RequestRewardedAds();
  for (const auto& [name, adapter] : initstatus.adapterStatusMap) {
    if (adapter.initializationState == sky::ads::AdapterState::NotReady)
      sky::Debug::Log("Adapter: " + name + " not ready.");
    else
      sky::Debug::Log("Adapter: " + name + " is initialized.");
  }
}

// Init can run again after a reconnect, so loaded slots are left alone. A slot still loading
// counts as not ready and is requested afresh. With commonIDs set, slot 1 serves every reward kind
// and is the only one loaded.
void GoogleAdMobController::RequestRewardedAds() {
  if (commonIDs) {
    if (!isRewardedAdReady(1)) RequestAndLoadRewardedAd1();
    return;
  }
  // Spread over the next frames; past slot 7 the name finds no operation and nothing loads.
  for (int n = 1; n <= TotalNoofRewardedAds; ++n)
    if (!isRewardedAdReady(n)) Invoke("RequestAndLoadRewardedAd" + std::to_string(n), 0.1);
}

// Returns the address of the member so that callers can replace the ad. A null result means there
// is no such slot; a pointer to an empty shared_ptr means the slot has no ad yet.
std::shared_ptr<sky::ads::RewardedAd>* GoogleAdMobController::RewardedSlot(int n) {
  switch (n) {
    case 1: return &rewardedAd1;
    case 2: return &rewardedAd2;
    case 3: return &rewardedAd3;
    case 4: return &rewardedAd4;
    case 5: return &rewardedAd5;
    case 6: return &rewardedAd6;
    case 7: return &rewardedAd7;
    default: return nullptr;
  }
}

// Replaces the slot's ad with a new one and starts loading it. An ad object is not used again
// after its close, so each close ends up here too.
void GoogleAdMobController::RequestAndLoadRewardedAd(int n) {
  sky::Debug::Log("Requesting Rewarded Ad.");
  auto* slot = RewardedSlot(n);
  sky::ads::MobileAds* sdk = sky::AdsModule::Sdk();
  // Slot n needs record n - 1, even in test mode: with 5 records, n = 6 has a slot but returns
  // here. The slot test comes first and rules out zero and negative numbers before the cast to
  // size_t.
  if (!slot || size_t(n) > RewardedAds.size() || !sdk) return;
  // Post needs sdk_, and this method can be reached by name without Init having run.
  sdk_ = sdk;
  std::string unitId = isTest ? std::string(kTestRewardedUnitId) : Trimmed(RewardedAds[size_t(n) - 1].ANDROID);

  // The old ad is destroyed before its pointer is overwritten, which leaves one live ad per slot.
  if (*slot) (*slot)->Destroy();
  *slot = sdk->CreateRewardedAd(unitId);

  using Earned = void (GoogleAdMobController::*)(const sky::ads::RewardedAd&, const sky::ads::Reward&);
  using Closed = void (GoogleAdMobController::*)(const sky::ads::RewardedAd&, const sky::ads::EventArgs&);
  // Both tables are indexed by n - 1 and must stay in slot order, or a close would be reported for
  // the wrong slot.
  static constexpr Earned kEarned[kRewardedSlots] = {
      &GoogleAdMobController::HandleUserEarnedReward1, &GoogleAdMobController::HandleUserEarnedReward2,
      &GoogleAdMobController::HandleUserEarnedReward3, &GoogleAdMobController::HandleUserEarnedReward4,
      &GoogleAdMobController::HandleUserEarnedReward5, &GoogleAdMobController::HandleUserEarnedReward6,
      &GoogleAdMobController::HandleUserEarnedReward7};
  static constexpr Closed kClosed[kRewardedSlots] = {
      &GoogleAdMobController::HandleRewardedAdClosed1, &GoogleAdMobController::HandleRewardedAdClosed2,
      &GoogleAdMobController::HandleRewardedAdClosed3, &GoogleAdMobController::HandleRewardedAdClosed4,
      &GoogleAdMobController::HandleRewardedAdClosed5, &GoogleAdMobController::HandleRewardedAdClosed6,
      &GoogleAdMobController::HandleRewardedAdClosed7};
  // The handlers run on the SDK thread; the handle keeps a destroyed controller out of reach.
  sky::Ref<GoogleAdMobController> self = self_;
  // Both handlers are attached before LoadAd, so no event can come before there is a listener for
  // it.
  Earned earned = kEarned[n - 1];
  Closed closed = kClosed[n - 1];
  (*slot)->OnUserEarnedReward([self, earned](const sky::ads::RewardedAd& sender, const sky::ads::Reward& reward) {
    if (GoogleAdMobController* c = self.Get()) (c->*earned)(sender, reward);
  });
  (*slot)->OnAdClosed([self, closed](const sky::ads::RewardedAd& sender, const sky::ads::EventArgs& args) {
    if (GoogleAdMobController* c = self.Get()) (c->*closed)(sender, args);
  });

  (*slot)->LoadAd(sky::ads::AdRequest::Builder()
                      .AddKeyword(sky::App().services->settings.ads.rewardedKeyword)
                      .AddExtra("color_bg", "9B30FF")
                      .Build());
}

void GoogleAdMobController::Post(MainThreadWork work, int slot) {
  if (!sdk_) return;
  sky::Ref<GoogleAdMobController> self = self_;
  sdk_->Executor().RunOnMainThread([self, work, slot] {
    if (GoogleAdMobController* c = self.Get()) (c->*work)(slot);
  });
}

// Pays nothing itself; the reward is given when the close event finds this flag set.
void GoogleAdMobController::RewardEarnedOnMain(int n) {
  rewardEarned = true;
  if (n != 2) sky::Debug::Log("Video Ads Done");
}

void GoogleAdMobController::RewardedAdClosedOnMain(int n) {
  sky::Debug::Log("HandleRewardBasedVideoClosed event received");
  if (size_t(n) <= RewardedAds.size()) {
    // Listeners may change the records: raise a copy.
    sky::SceneEvent closeEvent = RewardedAds[size_t(n) - 1].CloseAdCallBack;
    closeEvent.Invoke();
  }
  // A listener may have destroyed this component, so it must be alive before the slot is loaded
  // again.
  if (IsAlive()) RequestAndLoadRewardedAd(n);
}

// The kind is stored first because the close listener reads it to know what to give. Without
// commonIDs the kind's number is the slot: TryCar (3) plays slot 3, while None (0) has no slot and
// returns.
void GoogleAdMobController::ShowRewardedAd(RewardKind index) {
  rewardAdIndex = index;
  int slot = commonIDs ? 1 : int(index);
  auto* ad = RewardedSlot(slot);
  if (!ad) return;
  // A request is not queued. If the ad is not ready this only starts a load; no video and no close
  // event follow, and the player has to ask again.
  if (isRewardedAdReady(slot))
    (*ad)->Show();
  else
    RequestAndLoadRewardedAd(slot);
}

// Shows no ad: the close event is raised at once, within this call, so interstitialAdVal must be
// set before it. With commonIDs, AppOpen uses slot 1 and every other value slot 2; otherwise
// Restart (3) uses slot 3.
void GoogleAdMobController::ShowInterstitial(InterstitialSlot index) {
  interstitialAdVal = index;
  justRewarded = false;
  int slot = commonIDs ? (index == InterstitialSlot::AppOpen ? 1 : 2) : int(index);
  if (slot < 1 || slot > 10 || size_t(slot) > InterstitialAds.size()) return;
  // Copied for the same reason as in RewardedAdClosedOnMain: a listener may change the records.
  sky::SceneEvent closeEvent = InterstitialAds[size_t(slot) - 1].CloseAdCallBack;
  closeEvent.Invoke();
}

// False for a number outside 1 to 7, for an empty slot and for an ad still loading, so callers
// need no check of their own.
bool GoogleAdMobController::isRewardedAdReady(int val) {
  auto* ad = RewardedSlot(val);
  return ad && *ad && (*ad)->IsLoaded();
}

void GoogleAdMobController::RewardedAdIds::Reflect(sky::RecordFields<RewardedAdIds>& f) {
  f.field("AdPlacementName", &RewardedAdIds::AdPlacementName)
      .field("IOS", &RewardedAdIds::IOS)
      .field("ANDROID", &RewardedAdIds::ANDROID)
      .field("CloseAdCallBack", &RewardedAdIds::CloseAdCallBack);
}

void GoogleAdMobController::InterstitialAdIds::Reflect(sky::RecordFields<InterstitialAdIds>& f) {
  f.field("AdPlacementName", &InterstitialAdIds::AdPlacementName)
      .field("IOS", &InterstitialAdIds::IOS)
      .field("ANDROID", &InterstitialAdIds::ANDROID)
      .field("CloseAdCallBack", &InterstitialAdIds::CloseAdCallBack);
}

void GoogleAdMobController::BannerAdIds::Reflect(sky::RecordFields<BannerAdIds>& f) {
  f.field("AdPlacementName", &BannerAdIds::AdPlacementName)
      .field("IOS", &BannerAdIds::IOS)
      .field("ANDROID", &BannerAdIds::ANDROID);
}

void GoogleAdMobController::reflect(sky::Registry& r) {
  using C = GoogleAdMobController;
  // The names RequestAndLoadRewardedAd1 to 7 must match the string RequestRewardedAds builds,
  // since Invoke finds the operation by that name.
  r.type<C>("GoogleAdMobController")
      .field("BannerAds", &C::BannerAds)
      .field("InterstitialAds", &C::InterstitialAds)
      .field("RewardedAds", &C::RewardedAds)
      .field("rewardedAd1", &C::rewardedAd1)
      .field("rewardedAd2", &C::rewardedAd2)
      .field("rewardedAd3", &C::rewardedAd3)
      .field("rewardedAd4", &C::rewardedAd4)
      .field("rewardedAd5", &C::rewardedAd5)
      .field("rewardedAd6", &C::rewardedAd6)
      .field("rewardedAd7", &C::rewardedAd7)
      .field("TotalNoofRewardedAds", &C::TotalNoofRewardedAds)
      .field("rewardAdIndex", &C::rewardAdIndex)
      .field("interstitialAdVal", &C::interstitialAdVal)
      .field("isInternetActive", &C::isInternetActive)
      .field("rewardEarned", &C::rewardEarned)
      .field("justRewarded", &C::justRewarded)
      .field("isTest", &C::isTest)
      .field("commonIDs", &C::commonIDs)
      .field("timeleft", &C::timeleft)
      .op("InitNoofAds", &C::InitNoofAds)
      .op("Init", &C::Init)
      .op("RequestAndLoadRewardedAd1", &C::RequestAndLoadRewardedAd1)
      .op("RequestAndLoadRewardedAd2", &C::RequestAndLoadRewardedAd2)
      .op("RequestAndLoadRewardedAd3", &C::RequestAndLoadRewardedAd3)
      .op("RequestAndLoadRewardedAd4", &C::RequestAndLoadRewardedAd4)
      .op("RequestAndLoadRewardedAd5", &C::RequestAndLoadRewardedAd5)
      .op("RequestAndLoadRewardedAd6", &C::RequestAndLoadRewardedAd6)
      .op("RequestAndLoadRewardedAd7", &C::RequestAndLoadRewardedAd7)
      .op("ShowRewardedAd", &C::ShowRewardedAd)
      .op("ShowInterstitial", &C::ShowInterstitial)
      .op("isRewardedAdReady", &C::isRewardedAdReady);
  sky::RegisterStatic(r, "GoogleAdMobController.instance", &instance);
}
