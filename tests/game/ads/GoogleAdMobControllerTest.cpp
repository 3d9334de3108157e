// The ad controller in a tiny app: connectivity timer, SDK set-up, slot choice, loads, the
// interstitial hooks, survival across scenes and the thread the SDK's notifications land on.
#include <gtest/gtest.h>
#include <thread>

#include "AdsTestScene.h"
#include "engine/core/Facades.h"

namespace adstest {
namespace {

using GoogleAdMobControllerTest = AdsScene;
using sky::ads::AdState;

TEST_F(GoogleAdMobControllerTest, ConnectivityChecksAfterHalfASecondThenEveryHundred) {
  // Each step sets the network and time scale, runs to `at` seconds, then checks.
  struct Step {
    // Real time since launch, not the length of the step. The network and time scale of a step
    // apply from the end of the previous one.
    double at;
    bool network;
    float timeScale;
    bool active;
    int inits;
  };
  struct Timeline {
    const char* name;
    std::vector<Step> steps;
  };
  // Checks fall at about 0.5, 100.5 and 200.5 s. In the second timeline the network is back by
  // 100.4 s yet goes unnoticed until the check after it. In the third, the check at 100.5 s turns
  // the flag off and the one at 200.5 s initialises a second time. In the last, five seconds at
  // scale 0 use up nothing, so the first check moves to about 5.5 s.
  const Timeline timelines[] = {
      {"online from the start",
       {{0.45, true, 1, false, 0}, {0.56, true, 1, true, 1}, {100.0, true, 1, true, 1}, {200.8, true, 1, true, 1}}},
      {"offline first: the SDK waits for the next check",
       {{0.56, false, 1, false, 0}, {100.4, true, 1, false, 0}, {100.7, true, 1, true, 1}}},
      {"lost and found again: initialised again",
       {{0.56, true, 1, true, 1}, {100.7, false, 1, false, 1}, {200.4, true, 1, false, 1}, {200.8, true, 1, true, 2}}},
      {"a pause holds the timer", {{5.0, true, 0, false, 0}, {5.45, true, 1, false, 0}, {5.56, true, 1, true, 1}}},
  };
  for (const Timeline& tl : timelines) {
    SCOPED_TRACE(tl.name);
    Restart();
    Launch({});
    for (const Step& step : tl.steps) {
      services.simNetwork->SetReachability(step.network ? sky::Reachability::ReachableViaCarrierDataNetwork
                                                        : sky::Reachability::NotReachable);
      // RunTo follows the unscaled clock, so its loop still ends while the game is paused.
      engine->timeScale = step.timeScale;
      RunTo(step.at);
      EXPECT_EQ(Ads().isInternetActive, step.active) << "at " << step.at << " s";
      EXPECT_EQ(Inits(), step.inits) << "at " << step.at << " s";
      if (step.timeScale == 0) {
        // An exact comparison is right here, since a paused timer has had nothing subtracted from
        // it.
        EXPECT_EQ(Ads().timeleft, 0.5f);
      }
    }
  }
}

TEST_F(GoogleAdMobControllerTest, ReconnectRequestsTheSlotsAgain) {
  sdk->SetFill(false);  // slot 1 never loads, so every init asks for it
  Launch({});
  RunTo(0.6);
  EXPECT_EQ(Count("Requesting Rewarded Ad."), 1);
  services.simNetwork->SetReachability(sky::Reachability::NotReachable);
  // Has to pass the check at about 100.5 s: the controller must see the loss first, because a
  // check that finds the network still up does not initialise again.
  RunTo(100.7);
  services.simNetwork->SetReachability(sky::Reachability::ReachableViaLocalAreaNetwork);
  RunTo(200.8);
  EXPECT_EQ(Inits(), 2);
  // One request for each init, as common ids are on by default and only slot 1 is asked for.
  EXPECT_EQ(Count("Requesting Rewarded Ad."), 2);
}

TEST_F(GoogleAdMobControllerTest, InitSetsUpTheSdkForReleaseAndDevelopmentBuilds) {
  struct Case {
    bool development;
    std::vector<std::string> devices;
    int deviceLines;
  };
  // A release build lists the ids from the settings; a development build lists the device's own id
  // in their place. "SIMULATOR" leads both lists.
  const Case cases[] = {
      {false, {"SIMULATOR", "TEAM-DEVICE-1", "TEAM-DEVICE-2", "TEAM-DEVICE-3"}, 0},
      {true, {"SIMULATOR", "dev-phone-7"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.development ? "development build" : "release build");
    // Changed before Restart and Launch, so the new controller's init reads the values of this
    // row.
    services.appInfo.isDevelopmentBuild = c.development;
    // The padding shows two different uses: the SDK's device list must hold the trimmed
    // "dev-phone-7", while the log line keeps the raw text.
    services.appInfo.deviceUniqueIdentifier = " dev-phone-7 \n";
    Restart();
    Launch({});
    RunTo(0.6);
    EXPECT_TRUE(sdk->IsiOSAppPauseOnBackground());
    EXPECT_EQ(sdk->GetRequestConfiguration().tagForChildDirectedTreatment,
              sky::ads::TagForChildDirectedTreatment::Unspecified);
    EXPECT_EQ(sdk->GetRequestConfiguration().testDeviceIds, c.devices);
    EXPECT_EQ(Count("DEVICE ID S =  dev-phone-7 \n"), c.deviceLines) << "the id as read, untrimmed";
    EXPECT_EQ(Count("Adapter: sky.ads.MediationAdapter is initialized."), 1);
    EXPECT_EQ(Count("Adapter: sky.ads.PartnerNetworkAdapter not ready."), 1);
  }
}

TEST_F(GoogleAdMobControllerTest, SlotsLoadTheirRecordOrTheTestUnit) {
  struct Case {
    bool commonIDs;
    bool isTest;
    int records;
    int loaded;  // slots 1..loaded hold an ad, the rest stay empty
  };
  // With common ids only slot 1 loads, however many records exist. Without them each slot that has
  // a record loads, so three records fill slots 1 to 3 and leave 4 to 7 empty.
  const Case cases[] = {
      {true, false, 7, 1}, {true, true, 7, 1},   {false, false, 7, 7},
      {false, true, 7, 7}, {false, false, 3, 3},  // slots without a record load nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "commonIDs " << c.commonIDs << " isTest " << c.isTest << " records "
                                    << c.records);
    Restart();
    LaunchLoaded({.commonIDs = c.commonIDs, .isTest = c.isTest, .rewardedRecords = c.records});
    EXPECT_EQ(Ads().TotalNoofRewardedAds, c.records);
    for (int n = 1; n <= 7; ++n) {
      const auto& ad = *Ads().RewardedSlot(n);
      if (n > c.loaded) {
        EXPECT_FALSE(ad) << "slot " << n;
        continue;
      }
      ASSERT_TRUE(ad) << "slot " << n;
      EXPECT_TRUE(Ads().isRewardedAdReady(n)) << "slot " << n;
      // Test mode puts the same unit id in each slot; otherwise the id is that slot's record with
      // its padding removed.
      EXPECT_EQ(ad->UnitId(), c.isTest ? "ca-app-pub-3940256099942544/5224354917"
                                       : "ca-app-pub-1111111111111111/" + std::to_string(n))
          << "slot " << n;
      ASSERT_TRUE(ad->LastRequest());
      EXPECT_EQ(ad->LastRequest()->Keywords(), std::vector<std::string>{"racing"});
      EXPECT_EQ(ad->LastRequest()->Extras(), (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    }
    // 0 and 8 lie just outside the slots 1 to 7 and must answer false rather than reach for a
    // neighbouring slot.
    EXPECT_FALSE(Ads().isRewardedAdReady(0));
    EXPECT_FALSE(Ads().isRewardedAdReady(8));
  }
}

// Requests are scheduled by the init callback and not sent from it, so there is a gap in which the
// SDK is ready but no load has been asked for.
TEST_F(GoogleAdMobControllerTest, StaggeredLoadsWaitATenthOfASecond) {
  Launch({.commonIDs = false});
  RunTo(0.56);  // the check, then the init callback the frame after
  ASSERT_EQ(Inits(), 1);
  EXPECT_EQ(Count("Requesting Rewarded Ad."), 0) << "scheduled, not yet run";
  // The tenth of a second plus two frames, which leaves room for the frame on which the delayed
  // work runs.
  RunTo(0.56 + 0.1 + 2 * 1.0 / 60);
  EXPECT_EQ(Count("Requesting Rewarded Ad."), 7);
}

TEST_F(GoogleAdMobControllerTest, ShowRewardedAdPicksTheSlot) {
  struct Case {
    bool commonIDs;
    int kind;
    int shownSlot;  // 0: nothing shown and nothing loaded
  };
  // With common ids each kind is served from slot 1, even 0, 8 and -3. Without them the kind is
  // the slot number, so 6 shows slot 6, while 0 and 8 match no slot and show nothing.
  const Case cases[] = {
      {true, 1, 1},  {true, 6, 1},  {true, 0, 1},  {true, 8, 1},  {true, -3, 1},
      {false, 1, 1}, {false, 6, 6}, {false, 7, 7}, {false, 0, 0}, {false, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "commonIDs " << c.commonIDs << " kind " << c.kind);
    Restart();
    LaunchLoaded({.commonIDs = c.commonIDs});
    // The initial loads have already logged this line, so the check compares with the count before
    // the show: neither a shown ad nor a kind without a slot may start a load.
    int requests = Count("Requesting Rewarded Ad.");
    Ads().ShowRewardedAd(RewardKind(c.kind));
    // The requested kind is stored even when no ad appears.
    EXPECT_EQ(int(Ads().rewardAdIndex), c.kind);
    EXPECT_EQ(Count("Requesting Rewarded Ad."), requests);
    if (c.shownSlot == 0) {
      EXPECT_FALSE(sdk->ShowingAd());
      continue;
    }
    ASSERT_TRUE(sdk->ShowingAd());
    EXPECT_EQ(sdk->ShowingAd(), *Ads().RewardedSlot(c.shownSlot));
    // Ends the video so that the next row does not begin with an ad still on screen.
    sdk->FinishShowing(false);
    Frames(2);
  }
}

// Showing a slot that is not ready discards the pending ad and starts another load. The player
// sees nothing, and no close event may follow, or a listener would act on a video that never ran.
TEST_F(GoogleAdMobControllerTest, ShowOnALoadingSlotStartsAFreshLoadAndRaisesNothing) {
  // Long enough for the slot to be still loading at 1 s; it has to be set before Launch triggers
  // the request.
  sdk->SetLoadDelay(30);
  Launch({});
  RunTo(1.0);
  // Keeps a handle to the old ad, so that it can be asked whether it was destroyed after the slot
  // has moved on to a new one.
  auto loading = Ads().rewardedAd1;
  ASSERT_TRUE(loading);
  ASSERT_EQ(loading->State(), AdState::Loading);
  int requests = Count("Requesting Rewarded Ad.");
  Ads().ShowRewardedAd(RewardKind::Coins);
  EXPECT_TRUE(loading->IsDestroyed());
  ASSERT_TRUE(Ads().rewardedAd1);
  EXPECT_NE(Ads().rewardedAd1, loading);
  EXPECT_EQ(Ads().rewardedAd1->State(), AdState::Loading);
  EXPECT_EQ(Count("Requesting Rewarded Ad."), requests + 1);
  EXPECT_FALSE(sdk->ShowingAd());
  Frames(10);
  EXPECT_TRUE(probe->heard.empty()) << "no close event for an ad never shown";

  // Once the fresh load is in, the next request shows it.
  RunTo(Now() + 30.1);
  Ads().ShowRewardedAd(RewardKind::Coins);
  EXPECT_EQ(sdk->ShowingAd(), Ads().rewardedAd1);
}

// ShowRewardedAd does not wait for the connectivity check: an empty slot gets an ad object even
// though the SDK was never initialised. Offline that ad stays in Loading, so a second request has
// nothing to show either.
TEST_F(GoogleAdMobControllerTest, OfflineShowRequestsStillLoadButNeverFill) {
  services.simNetwork->SetReachability(sky::Reachability::NotReachable);
  Launch({});
  RunTo(2.0);
  EXPECT_EQ(Inits(), 0);
  Ads().ShowRewardedAd(RewardKind::Coins);
  ASSERT_TRUE(Ads().rewardedAd1);
  RunTo(5.0);
  EXPECT_EQ(Ads().rewardedAd1->State(), AdState::Loading);
  Ads().ShowRewardedAd(RewardKind::Coins);
  EXPECT_FALSE(sdk->ShowingAd());
}

// Without common ids TryCar uses slot 3, and the probe hears 100 + 3 = 103. By the time the frames
// have run, the closed ad has been replaced by another one that is loading.
TEST_F(GoogleAdMobControllerTest, ClosedVideoRaisesItsSlotThenReloadsIt) {
  LaunchLoaded({.commonIDs = false});
  Ads().ShowRewardedAd(RewardKind::TryCar);
  auto shown = Ads().rewardedAd3;
  FinishVideo(true);
  ASSERT_EQ(probe->heard.size(), 1u);
  EXPECT_EQ(probe->heard[0].event, 103);
  EXPECT_TRUE(probe->heard[0].rewardEarned) << "earned work runs before the closed work";
  EXPECT_EQ(Count("Video Ads Done"), 1);
  EXPECT_EQ(Count("HandleRewardBasedVideoClosed event received"), 1);
  ASSERT_TRUE(Ads().rewardedAd3);
  EXPECT_NE(Ads().rewardedAd3, shown);
  EXPECT_EQ(Ads().rewardedAd3->State(), AdState::Loading);
  EXPECT_TRUE(Ads().rewardEarned) << "only the dispatch clears it";

  // Slot 2's earned handler sets the flag without a line.
  Ads().rewardEarned = false;
  Ads().ShowRewardedAd(RewardKind::DailyReward);
  FinishVideo(true);
  EXPECT_TRUE(Ads().rewardEarned);
  // Still 1, from slot 3's video: the flag, not the log, is what shows that slot 2's reward
  // arrived.
  EXPECT_EQ(Count("Video Ads Done"), 1);
}

// The controller asks the SDK for nothing while the player just plays: once its slots have
// loaded, frames go by without a round trip to the SDK thread until a video is asked for.
TEST_F(GoogleAdMobControllerTest, IdleFramesAfterTheLoadsWakeNoSdkThread) {
  LaunchLoaded({});
  // Taken after the loads, so the comparisons below count only what happens from here on.
  const std::uint64_t loaded = sdk->Handshakes();
  // Ten seconds of play at sixty frames a second.
  Frames(600);
  EXPECT_EQ(sdk->Handshakes(), loaded);
  Ads().ShowRewardedAd(RewardKind::Coins);
  Frames(60);
  EXPECT_EQ(sdk->Handshakes(), loaded + 1) << "the show request, and nothing after it";
  FinishVideo(true);
  // Only a lower bound, since the close and the reload after it may take more than one round trip.
  EXPECT_GT(sdk->Handshakes(), loaded + 1);
  EXPECT_EQ(probe->heard.size(), 1u);
}

TEST_F(GoogleAdMobControllerTest, NotificationsComeFromTheSdkThreadAndAreAppliedOnTheMainThread) {
  LaunchLoaded({});
  std::vector<std::thread::id> sdkSide;  // written by the SDK thread while the main thread waits
  // These handlers join the controller's own and do not displace them: the probe still hears the
  // close event at the end.
  Ads().rewardedAd1->OnUserEarnedReward(
      [&](const sky::ads::RewardedAd&, const sky::ads::Reward&) { sdkSide.push_back(std::this_thread::get_id()); });
  Ads().rewardedAd1->OnAdClosed(
      [&](const sky::ads::RewardedAd&, const sky::ads::EventArgs&) { sdkSide.push_back(std::this_thread::get_id()); });
  Ads().ShowRewardedAd(RewardKind::Coins);
  sdk->FinishShowing(true);
  // A single frame has to carry both notifications across and run the work they queued for the
  // main thread.
  Frames(1);
  ASSERT_EQ(sdkSide.size(), 2u);
  for (auto id : sdkSide) {
    EXPECT_EQ(id, sdk->SdkThreadId());
    EXPECT_NE(id, std::this_thread::get_id());
  }
  ASSERT_EQ(probe->heard.size(), 1u);
  // The counterpart of the check above: the SDK's callbacks ran on its thread, but the listener
  // ran on this one, where scene objects may be touched.
  EXPECT_EQ(probe->heard[0].thread, std::this_thread::get_id());
}

TEST_F(GoogleAdMobControllerTest, InterstitialRequestsRaiseTheirRecordAtOnce) {
  struct Case {
    bool commonIDs;
    int index;
    int raised;  // 0: nothing
  };
  // With common ids, index 1 raises record 1 and each other index raises record 2, even 0, 11 and
  // -1. Without them the index is the record number: 10 raises the last one, while 0, 11 and -1
  // raise nothing.
  const Case cases[] = {
      {true, 1, 1},    {true, 2, 2},  {true, 3, 2},  {true, 4, 2},   {true, 0, 2},   {true, 5, 2},
      {true, 11, 2},   {true, -1, 2}, {false, 1, 1}, {false, 2, 2},  {false, 3, 3},  {false, 4, 4},
      {false, 10, 10}, {false, 0, 0}, {false, 5, 5}, {false, 11, 0}, {false, -1, 0},
  };
  // No frames are run for loading, because the hook is raised without any ad being ready. With the
  // dispatch unbound, the probe is the only listener.
  Launch({.interstitialRecords = 10, .dispatch = false});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "commonIDs " << c.commonIDs << " index " << c.index);
    probe->heard.clear();
    Ads().commonIDs = c.commonIDs;
    // Set to true first, so that the checks below prove ShowInterstitial clears it, and does so
    // before the listener runs.
    Ads().justRewarded = true;
    Ads().ShowInterstitial(InterstitialSlot(c.index));
    EXPECT_EQ(int(Ads().interstitialAdVal), c.index);
    EXPECT_FALSE(Ads().justRewarded);
    if (c.raised == 0) {
      EXPECT_TRUE(probe->heard.empty());
      continue;
    }
    ASSERT_EQ(probe->heard.size(), 1u);
    EXPECT_EQ(probe->heard[0].event, c.raised);
    EXPECT_EQ(probe->heard[0].interstitialAdVal, c.index) << "the listener sees the request";
    EXPECT_FALSE(probe->heard[0].justRewarded);
  }
  // A record missing from a short array raises nothing.
  Ads().InterstitialAds.resize(1);
  probe->heard.clear();
  Ads().commonIDs = true;
  Ads().ShowInterstitial(InterstitialSlot::Restart);
  EXPECT_TRUE(probe->heard.empty());
}

// The first controller lives on in the surviving scene, while the copy in the next scene must step
// aside without touching instance or the first one's fields, ads or timers.
TEST_F(GoogleAdMobControllerTest, ACopyInALaterSceneRemovesItselfAndTheFirstKeepsItsState) {
  LaunchLoaded({});
  GoogleAdMobController* first = &Ads();
  // Values unlike those of a new controller, so a reset or a swap with the copy would show up in
  // the checks after the load.
  first->rewardAdIndex = RewardKind::UnlockMission;
  first->interstitialAdVal = InterstitialSlot::Restart;
  first->justRewarded = true;
  auto slot1 = first->rewardedAd1;
  // The new scene is in place after the frame that follows this call, so nothing is checked before
  // it.
  sky::SceneManager::LoadScene(1);
  Frames(1);
  ASSERT_EQ(GoogleAdMobController::instance.Get(), first);
  EXPECT_FALSE(later) << "the copy destroyed its own component";
  // Looked up in the active scene, so this finds the copy's object and not the survivor's, which
  // has the same name.
  sky::GameObject* copyObject = engine->ActiveScene()->Find("Ads");
  ASSERT_NE(copyObject, nullptr) << "its object stays";
  EXPECT_NE(copyObject, first->gameObject());
  EXPECT_NE(copyObject->GetComponent<AdMobCallBack>(), nullptr);
  EXPECT_EQ(first->gameObject()->scene(), &engine->SurvivingScene());
  EXPECT_EQ(first->rewardedAd1, slot1);
  EXPECT_TRUE(first->isRewardedAdReady(1));
  EXPECT_EQ(int(first->rewardAdIndex), 4);
  EXPECT_EQ(int(first->interstitialAdVal), 3);
  EXPECT_TRUE(first->justRewarded);
  EXPECT_TRUE(first->isInternetActive);
  EXPECT_EQ(first->TotalNoofRewardedAds, 7);
  // The survivor still serves.
  first->ShowRewardedAd(RewardKind::Coins);
  EXPECT_EQ(sdk->ShowingAd(), slot1);
}

// The load operations are reached by names put together from a number, so the registered names
// must follow that exact pattern from 1 to 7; the eighth is unknown and the call returns false.
TEST_F(GoogleAdMobControllerTest, LoadsGoThroughTheNamedOperations) {
  Launch({.commonIDs = false});
  sky::Value ready;
  ASSERT_TRUE(sky::Registry::Get().Call(Ads(), "isRewardedAdReady", sky::Value::Int(4), &ready));
  // No frames have run since the launch, so slot 4 cannot be ready; the call itself succeeds and
  // carries false as its result.
  EXPECT_FALSE(ready.Truthy());
  for (int n = 1; n <= 7; ++n)
    EXPECT_TRUE(sky::Registry::Get().Call(Ads(), "RequestAndLoadRewardedAd" + std::to_string(n))) << n;
  EXPECT_FALSE(sky::Registry::Get().Call(Ads(), "RequestAndLoadRewardedAd8"));
  const sky::TypeInfo* type = sky::Registry::Get().Find<GoogleAdMobController>();
  ASSERT_NE(type->Field("rewardedAd7"), nullptr);
  // Read by reflection, a slot gives its state as text: "loading", because the loop above has just
  // requested it and no frame has passed.
  EXPECT_EQ(type->Field("rewardedAd7")->get(static_cast<const sky::Component*>(&Ads())).s, "loading");
}

}  // namespace
}  // namespace adstest
