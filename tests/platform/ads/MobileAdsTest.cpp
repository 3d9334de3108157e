// SDK-level behaviour: initialisation, configuration, load timing, fill and network.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "AdsTestSupport.h"

namespace sky::ads::test {
namespace {

using Init = AdsFixture;

// Moves the SDK clock by hand and checks what each step completes: initialisation, loads, and
// hand-overs to the SDK's own thread. A call on the test thread only makes the request; a later
// Advance lets it complete, and once Advance returns its results can be read without a lock. A
// load counts from the SDK clock at the moment of the request and takes 0.5 s unless SetLoadDelay
// changes that. The parameterised tests hold one scenario per row, named in the test's output.
TEST_F(Init, CompletesOnlyAtAdvanceToAndOnTheSdkThread) {
  std::vector<InitializationStatus> statuses;
  sdk.Initialize([&](InitializationStatus s) {
    Note("init");
    statuses.push_back(std::move(s));
  });
  EXPECT_TRUE(fired.empty());

  Advance(0);
  ASSERT_EQ(What(), (std::vector<std::string>{"init"}));
  EXPECT_NE(fired[0].thread, std::this_thread::get_id());
  EXPECT_EQ(fired[0].thread, sdk.SdkThreadId());

  const auto& map = statuses.at(0).adapterStatusMap;
  // Walking by iterator checks the order of the entries as well as their content.
  ASSERT_EQ(map.size(), 2u);
  auto it = map.begin();
  EXPECT_EQ(it->first, "sky.ads.MediationAdapter");
  EXPECT_EQ(it->second.initializationState, AdapterState::Ready);
  ++it;
  EXPECT_EQ(it->first, "sky.ads.PartnerNetworkAdapter");
  EXPECT_EQ(it->second.initializationState, AdapterState::NotReady);
  EXPECT_FALSE(it->second.description.empty());

  Advance(kSecond);
  EXPECT_EQ(fired.size(), 1u) << "init completes once";
}

TEST_F(Init, SettingsAreStoredAndConfigurationAppliesToLaterLoadsOnly) {
  sdk.SetiOSAppPauseOnBackground(true);
  EXPECT_TRUE(sdk.IsiOSAppPauseOnBackground());

  RequestConfiguration child{TagForChildDirectedTreatment::True, {"device-A"}};
  sdk.SetRequestConfiguration(child);
  auto ad = sdk.CreateRewardedAd("unit-1");
  ad->LoadAd(Request());
  // No Advance has run yet, so the request and its configuration must have been recorded inside
  // LoadAd itself.
  ASSERT_TRUE(ad->LastRequest());
  EXPECT_EQ(ad->LastRequest()->Keywords(), (std::vector<std::string>{"racing"}));
  EXPECT_EQ(ad->LastRequest()->Extras().at("slot"), "1");
  EXPECT_EQ(ad->LastRequestConfiguration(), child);

  sdk.SetRequestConfiguration({});
  EXPECT_EQ(sdk.GetRequestConfiguration(), RequestConfiguration{});
  EXPECT_EQ(ad->LastRequestConfiguration(), child) << "a load already out keeps its configuration";
}

// One row: a load requested at loadAt and looked at when the clock stands at advanceTo. loaded is
// true from loadAt plus delaySeconds onwards, that instant included: requested at 1 s with a delay
// of 0.5 s, the load is still out at 1.499 s and done at 1.5 s.
struct LoadTiming {
  const char* name;
  std::int64_t loadAt;
  double delaySeconds;
  std::int64_t advanceTo;
  bool loaded;
  // gtest finds PrintTo through argument-dependent lookup and prints the row's name in failures;
  // without it the row would appear as raw bytes.
  friend void PrintTo(const LoadTiming& c, std::ostream* os) { *os << c.name; }
};

class LoadTimingTest : public AdsFixture, public ::testing::WithParamInterface<LoadTiming> {};

TEST_P(LoadTimingTest, CompletesExactlyWhenTheClockReachesRequestPlusDelay) {
  const LoadTiming& c = GetParam();
  sdk.SetLoadDelay(c.delaySeconds);
  Advance(c.loadAt);
  auto ad = sdk.CreateRewardedAd("unit-1");
  ad->LoadAd(Request());
  EXPECT_EQ(ad->State(), AdState::Loading);
  EXPECT_FALSE(ad->IsLoaded()) << "nothing completes inside the call";

  // In ZeroDelayNextAdvance this is the same 250 ms as the advance before the request, so a load
  // that is already due completes even though the clock does not move.
  Advance(c.advanceTo);
  EXPECT_EQ(ad->IsLoaded(), c.loaded);
  EXPECT_EQ(ad->State(), c.loaded ? AdState::Loaded : AdState::Loading);
  EXPECT_TRUE(fired.empty()) << "a load completion calls no handler";
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LoadTimingTest,
                         ::testing::Values(LoadTiming{"Before", 0, 0.5, 499 * kMs, false},
                                           LoadTiming{"OneNanoShort", 0, 0.5, 500 * kMs - 1, false},
                                           LoadTiming{"AtDelay", 0, 0.5, 500 * kMs, true},
                                           LoadTiming{"LateRequestBefore", kSecond, 0.5, kSecond + 499 * kMs, false},
                                           LoadTiming{"LateRequestAt", kSecond, 0.5, kSecond + 500 * kMs, true},
                                           LoadTiming{"ZeroDelayNextAdvance", 250 * kMs, 0.0, 250 * kMs, true},
                                           LoadTiming{"LongDelayBefore", 0, 2.0, 2 * kSecond - 1, false},
                                           LoadTiming{"LongDelayAt", 0, 2.0, 2 * kSecond, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdsFixture, SixtyHertzFramesSeeTheLoadOnFrameThirty) {
  auto ad = sdk.CreateRewardedAd("unit-1");
  Advance(0);
  ad->LoadAd(Request());
  int firstLoadedFrame = -1;
  for (int frame = 1; frame <= 40 && firstLoadedFrame < 0; ++frame) {
    // Multiplying before dividing keeps the boundary exact. Frame 29 lands on 483,333,333 ns,
    // short of the 500,000,000 ns the load needs, and frame 30 lands on exactly 500,000,000. A
    // frame length rounded first to 16,666,666 ns would put frame 30 at 499,999,980 and move the
    // load to frame 31.
    Advance(static_cast<std::int64_t>(frame) * kSecond / 60);
    if (ad->IsLoaded()) firstLoadedFrame = frame;
  }
  EXPECT_EQ(firstLoadedFrame, 30);
}

struct Availability {
  const char* name;
  bool fill;
  bool network;
  bool loaded;
  friend void PrintTo(const Availability& c, std::ostream* os) { *os << c.name; }
};

class AvailabilityTest : public AdsFixture, public ::testing::WithParamInterface<Availability> {};

TEST_P(AvailabilityTest, WithoutFillOrNetworkALoadNeverCompletes) {
  const Availability& c = GetParam();
  sdk.SetFill(c.fill);
  sdk.SetNetworkReachability([&] { return c.network; });
  auto ad = sdk.CreateRewardedAd("unit-1");
  ad->LoadAd(Request());
  // Two minutes is 240 times the default delay, so a load still out at the end is one that was
  // never scheduled, not one that is late.
  for (std::int64_t t = 0; t <= 120 * kSecond; t += 10 * kSecond) Advance(t);
  EXPECT_EQ(ad->IsLoaded(), c.loaded);
  // A load that cannot be answered stays in Loading; it does not drop back to None.
  EXPECT_EQ(ad->State(), c.loaded ? AdState::Loaded : AdState::Loading);
}

INSTANTIATE_TEST_SUITE_P(Cases, AvailabilityTest,
                         ::testing::Values(Availability{"FillAndNetwork", true, true, true},
                                           Availability{"NoFill", false, true, false},
                                           Availability{"NoNetwork", true, false, false},
                                           Availability{"Neither", false, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdsFixture, FillAndNetworkAreDecidedWhenTheLoadIsRequested) {
  bool online = true;
  sdk.SetNetworkReachability([&] { return online; });
  auto early = sdk.CreateRewardedAd("early");
  early->LoadAd(Request());
  // Both conditions change after early's request and before the first Advance. That early still
  // loads shows that neither is looked at again when the completion falls due.
  online = false;
  sdk.SetFill(false);
  auto late = sdk.CreateRewardedAd("late");
  late->LoadAd(Request());
  Advance(kSecond);
  EXPECT_TRUE(early->IsLoaded());
  EXPECT_FALSE(late->IsLoaded());
}

TEST_F(AdsFixture, ReloadReplacesThePendingLoad) {
  auto ad = sdk.CreateRewardedAd("unit-1");
  ad->LoadAd(Request());
  Advance(400 * kMs);
  // Requested at 400 ms, so the new completion is due at 400 + 500 = 900 ms, and the 500 ms mark
  // of the first request must pass without effect.
  ad->LoadAd(AdRequest::Builder().AddKeyword("second").AddExtra("slot", "2").Build());
  Advance(500 * kMs);
  EXPECT_FALSE(ad->IsLoaded()) << "the first load's completion was dropped";
  Advance(900 * kMs);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(ad->LastRequest()->Keywords(), (std::vector<std::string>{"second"}));
  // The state looks the same after one completion or two, so the log lines are counted to rule out
  // a second one.
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("loaded unit-1") != l.npos; }), 1);
}

TEST_F(AdsFixture, ClockGoingBackIsHeldAndLogged) {
  auto ad = sdk.CreateRewardedAd("unit-1");
  Advance(kSecond);
  Advance(0);
  EXPECT_EQ(sdk.Now(), kSecond);
  EXPECT_TRUE(Logged("clock went back"));
  // The SDK stands at 1 s here, so the load is due at 1.5 s. Counted from the 0 just passed in, it
  // would be due at 0.5 s and already be loaded at the 1.499 s check below.
  ad->LoadAd(Request());
  Advance(kSecond + 499 * kMs);
  EXPECT_FALSE(ad->IsLoaded()) << "the load counts from the held clock";
  Advance(kSecond + 500 * kMs);
  EXPECT_TRUE(ad->IsLoaded());
}

// Which 60 Hz frames wake the SDK thread. A frame goes to the thread only when it carries a
// command or something falls due; everything else costs no round trip.
struct HandshakeCase {
  const char* name;
  // Runs on the main thread before frame `frame` is advanced; `ad` starts empty.
  std::function<void(MobileAds&, std::shared_ptr<RewardedAd>&, int frame)> act;
  std::vector<int> frames;  // the frames that handed over to the thread
  bool loadedAtEnd;
  friend void PrintTo(const HandshakeCase& c, std::ostream* os) { *os << c.name; }
};

class HandshakeTest : public AdsFixture, public ::testing::WithParamInterface<HandshakeCase> {};

TEST_P(HandshakeTest, OnlyFramesWithACommandOrSomethingDueWakeTheThread) {
  const HandshakeCase& c = GetParam();
  std::shared_ptr<RewardedAd> ad;
  std::vector<int> woke;
  for (int frame = 0; frame <= 90; ++frame) {
    c.act(sdk, ad, frame);
    // Read after act, so the difference taken below belongs to this frame's Advance alone.
    const std::uint64_t before = sdk.Handshakes();
    Advance(static_cast<std::int64_t>(frame) * kSecond / 60);
    if (sdk.Handshakes() != before) woke.push_back(frame);
    // A frame makes one round trip at most, however many commands or due completions it carries.
    EXPECT_LE(sdk.Handshakes() - before, 1u);
  }
  EXPECT_EQ(woke, c.frames);
  // Rows such as Idle never create an ad, so the pointer is tested before it is used.
  EXPECT_EQ(ad && ad->IsLoaded(), c.loadedAtEnd);
}

// Requests a load just before frame `at` is advanced and does nothing in other frames. The ad is
// created on first use and kept, so a second call with a later `at` reloads the same object;
// ReloadMovesTheDueFrame depends on that.
void LoadAt(MobileAds& sdk, std::shared_ptr<RewardedAd>& ad, int frame, int at) {
  if (frame != at) return;
  if (!ad) ad = sdk.CreateRewardedAd("unit-1");
  ad->LoadAd(AdsFixture::Request());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HandshakeTest,
    ::testing::Values(HandshakeCase{"Idle", [](MobileAds&, std::shared_ptr<RewardedAd>&, int) {}, {}, false},
                      HandshakeCase{"CreatingAnAdIsNoCommand",
                                    [](MobileAds& sdk, std::shared_ptr<RewardedAd>& ad, int f) {
                                      if (f == 3) ad = sdk.CreateRewardedAd("unit-1");
                                    },
                                    {},
                                    false},
                      HandshakeCase{"InitCompletesInItsOwnFrame",
                                    [](MobileAds& sdk, std::shared_ptr<RewardedAd>&, int f) {
                                      // The request and its completion share one hand-over, so
                                      // frame 5 is listed once and no later frame wakes the
                                      // thread.
                                      if (f == 5) sdk.Initialize([](InitializationStatus) {});
                                    },
                                    {5},
                                    false},
                      // 0.5 s after frame 0 is frame 30 exactly.
                      HandshakeCase{
                          "LoadRequestAndCompletion",
                          [](MobileAds& sdk, std::shared_ptr<RewardedAd>& ad, int f) { LoadAt(sdk, ad, f, 0); },
                          {0, 30},
                          true},
                      // The reload before frame 12 counts from the SDK clock of frame 11 (0.183 s): the
                      // completion at 0.5 s is dropped and the new one is due in frame 41.
                      HandshakeCase{"ReloadMovesTheDueFrame",
                                    [](MobileAds& sdk, std::shared_ptr<RewardedAd>& ad, int f) {
                                      LoadAt(sdk, ad, f, 0);
                                      // Frame 11 stands at 183,333,333 ns, so the new completion
                                      // is due at 683,333,333 ns, exactly where the integer
                                      // division puts frame 41.
                                      LoadAt(sdk, ad, f, 12);
                                    },
                                    {0, 12, 41},
                                    true},
                      HandshakeCase{"DestroyWhileLoadingLeavesNothingDue",
                                    [](MobileAds& sdk, std::shared_ptr<RewardedAd>& ad, int f) {
                                      LoadAt(sdk, ad, f, 0);
                                      // Destroy is a command too, hence the hand-over in frame 6.
                                      // It also takes away the completion that was due in frame
                                      // 30, which is why 30 is not in the list.
                                      if (f == 6) ad->Destroy();
                                    },
                                    {0, 6},
                                    false},
                      HandshakeCase{"WithoutFillNothingFallsDue",
                                    [](MobileAds& sdk, std::shared_ptr<RewardedAd>& ad, int f) {
                                      if (f == 0) sdk.SetFill(false);
                                      // The request itself still goes over in frame 0, but without
                                      // fill no completion is scheduled and frame 30 stays idle.
                                      LoadAt(sdk, ad, f, 0);
                                    },
                                    {0},
                                    false},
                      HandshakeCase{"ShowAndThePlayersChoiceEachHandOver",
                                    [](MobileAds& sdk, std::shared_ptr<RewardedAd>& ad, int f) {
                                      LoadAt(sdk, ad, f, 0);
                                      if (f == 40) ad->Show();
                                      // The choice spends the ad, so loadedAtEnd is false for this
                                      // row although the load did complete in frame 30.
                                      if (f == 50) sdk.FinishShowing(true);
                                    },
                                    {0, 30, 40, 50},
                                    false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdsFixture, AClockHeldBackStillCollectsWhatFellDue) {
  auto ad = sdk.CreateRewardedAd("unit-1");
  Advance(kSecond);
  ad->LoadAd(Request());
  // Hands the load request over without moving time. With no command left waiting, the counter
  // read next can change only when something falls due.
  Advance(kSecond);
  const std::uint64_t before = sdk.Handshakes();
  Advance(0);  // held at 1 s: nothing due yet, no round trip
  EXPECT_EQ(sdk.Handshakes(), before);
  Advance(kSecond + 500 * kMs);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(sdk.Handshakes(), before + 1);
}

class BadDelayTest : public AdsFixture, public ::testing::WithParamInterface<double> {};

TEST_P(BadDelayTest, IsRefusedAndTheOldDelayKept) {
  // The rows cover a negative delay, NaN, infinity, and a finite 1e300 s, which is far more than a
  // signed 64-bit count of nanoseconds can hold (about 9.2e9 s).
  sdk.SetLoadDelay(GetParam());
  EXPECT_EQ(sdk.LoadDelay(), 0.5);
  EXPECT_TRUE(Logged("load delay"));
  // A real load is run as well, because the getter alone would not show which delay a request ends
  // up using.
  auto ad = sdk.CreateRewardedAd("unit-1");
  ad->LoadAd(Request());
  Advance(500 * kMs);
  EXPECT_TRUE(ad->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Values, BadDelayTest,
                         ::testing::Values(-0.1, std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(), 1e300));

}  // namespace
}  // namespace sky::ads::test
