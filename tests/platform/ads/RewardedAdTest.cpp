// Rewarded ad objects: show and finish, destroy, threading of callbacks, shutdown, determinism.
#include <stdexcept>

#include "AdsTestSupport.h"

namespace sky::ads::test {
namespace {

// Takes rewarded ads through load, show, the player's choice and destroy, and checks which
// callbacks arrive, in what order and on which thread. An ad goes from None through Loading and
// Loaded to Showing, and is back at None once the choice has been handled; it cannot be loaded
// again, so a further showing needs a new object. FinishShowing only records the choice: the
// callbacks fire on the SDK thread during the next Advance, which is why the tests advance before
// they read fired.
class Rewarded : public AdsFixture {
 protected:
  // A loaded ad at 0.5 s.
  std::shared_ptr<RewardedAd> LoadedAd(const std::string& unit = "unit-1") {
    auto ad = Watched(unit);
    ad->LoadAd(Request());
    // Counts from the current clock, so a second ad in the same test is requested at 0.5 s and
    // loaded at 1 s. The same advance also delivers callbacks still waiting from an earlier
    // showing.
    Advance(clock + 500 * kMs);
    EXPECT_TRUE(ad->IsLoaded());
    return ad;
  }
};

struct Ending {
  const char* name;
  bool earned;
  std::vector<std::string> expected;
  friend void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }
};

class EndingTest : public Rewarded, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, PlayersChoiceArrivesFromTheSdkThreadEarnedStrictlyBeforeClosed) {
  const Ending& c = GetParam();
  auto ad = LoadedAd();
  ad->Show();
  EXPECT_EQ(ad->State(), AdState::Showing);
  EXPECT_EQ(sdk.ShowingAd(), ad);
  Advance(clock + kSecond);
  EXPECT_TRUE(fired.empty()) << "showing produces nothing until the player acts";

  sdk.FinishShowing(c.earned);
  EXPECT_EQ(sdk.ShowingAd(), nullptr);
  EXPECT_TRUE(fired.empty()) << "nothing is delivered inside FinishShowing";
  Advance(clock + kSecond / 60);
  // Comparing the whole vector checks the order too: the reward has to come before the close, and
  // a video closed early gives no reward entry at all.
  EXPECT_EQ(What(), c.expected);
  for (const Fired& f : fired) EXPECT_EQ(f.thread, sdk.SdkThreadId());

  EXPECT_EQ(ad->State(), AdState::None);
  EXPECT_FALSE(ad->IsLoaded());
  ad->LoadAd(Request());
  // One second is twice the load delay, so an accepted request would show as Loaded by now.
  Advance(clock + kSecond);
  EXPECT_EQ(ad->State(), AdState::None) << "a shown ad is spent";
  EXPECT_TRUE(Logged("create a new one"));
}

INSTANTIATE_TEST_SUITE_P(Choices, EndingTest,
                         ::testing::Values(Ending{"WatchedToTheEnd", true, {"earned unit-1 Reward 1", "closed unit-1"}},
                                           Ending{"ClosedEarly", false, {"closed unit-1"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Rewarded, AFreshObjectLoadsAndShowsAgainAfterClose) {
  auto first = LoadedAd("first");
  first->Show();
  sdk.FinishShowing(true);
  auto second = LoadedAd("second");
  second->Show();
  sdk.FinishShowing(false);
  // The first ad's callbacks already came during LoadedAd("second"). This advance to an unchanged
  // time delivers the second ad's, since a recorded choice does not wait for the clock to move.
  Advance(clock);
  EXPECT_EQ(What(), (std::vector<std::string>{"earned first Reward 1", "closed first", "closed second"}));
}

class NotLoadedShowTest : public Rewarded, public ::testing::WithParamInterface<bool> {};

TEST_P(NotLoadedShowTest, ShowIsIgnoredAndNothingFollows) {
  auto ad = Watched("unit-1");
  // false leaves the ad fresh in None, true leaves it in Loading; Show must change neither state.
  if (GetParam()) ad->LoadAd(Request());
  const AdState before = ad->State();
  ad->Show();
  EXPECT_EQ(ad->State(), before);
  EXPECT_EQ(sdk.ShowingAd(), nullptr);
  EXPECT_TRUE(Logged("Show ignored"));
  sdk.FinishShowing(true);
  // Stays below the 0.5 s delay, so in the Loading case the ad has still not loaded when the
  // callbacks are checked.
  Advance(100 * kMs);
  EXPECT_TRUE(fired.empty());
}

INSTANTIATE_TEST_SUITE_P(States, NotLoadedShowTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Loading" : "Fresh"; });

TEST_F(Rewarded, OnlyOneAdIsOnScreenAtATime) {
  auto a = LoadedAd("a");
  auto b = LoadedAd("b");
  a->Show();
  // Refused, not queued: a stays on screen, and b keeps its loaded video instead of being spent.
  b->Show();
  EXPECT_EQ(sdk.ShowingAd(), a);
  EXPECT_EQ(b->State(), AdState::Loaded);
}

// The order of the values matters, because DestroyTest compares them with >= and each later point
// also takes the steps of the earlier ones. WhileShowing advances to 200 ms, then to 500 ms, then
// shows; BeforeHandover does none of this and destroys the ad while its load request is still
// waiting to go over. A new value has to stand where its steps fit.
enum class DestroyPoint { BeforeHandover, AfterHandover, WhenLoaded, WhileShowing };

struct DestroyCase {
  const char* name;
  DestroyPoint point;
  friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }
};

class DestroyTest : public Rewarded, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyTest, NoCallbacksNeverLoadedEveryCallANoOp) {
  auto ad = Watched("unit-1");
  Advance(0);
  ad->LoadAd(Request());
  const DestroyPoint point = GetParam().point;
  if (point != DestroyPoint::BeforeHandover) Advance(200 * kMs);
  if (point >= DestroyPoint::WhenLoaded) Advance(500 * kMs);
  if (point >= DestroyPoint::WhileShowing) ad->Show();

  ad->Destroy();
  EXPECT_TRUE(ad->IsDestroyed());
  EXPECT_EQ(ad->State(), AdState::None);
  EXPECT_EQ(sdk.ShowingAd(), nullptr);

  ad->LoadAd(Request());
  ad->Show();
  ad->OnAdClosed([this](const RewardedAd&, const EventArgs&) { Note("late subscriber"); });
  // In the WhileShowing case this would produce a reward and a close if the destroyed ad still
  // counted as the one on screen.
  sdk.FinishShowing(true);
  ad->Destroy();
  const std::int64_t start = clock;
  // The first step repeats the current time and hands the waiting commands over; the rest cover
  // ten load delays, enough for any leftover completion or callback to appear.
  for (std::int64_t t = start; t <= start + 5 * kSecond; t += 100 * kMs) Advance(t);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(ad->State(), AdState::None);
  EXPECT_TRUE(fired.empty());
  // The SDK thread itself dropped the ad's work rather than firing it into the void.
  if (point < DestroyPoint::WhenLoaded) {
    // Checked only for the two early points. In the other two the load completed at 500 ms, before
    // Destroy.
    EXPECT_FALSE(Logged("loaded unit-1"));
  }
  EXPECT_FALSE(Logged("closed unit-1"));
}

INSTANTIATE_TEST_SUITE_P(Points, DestroyTest,
                         ::testing::Values(DestroyCase{"MidLoadBeforeHandover", DestroyPoint::BeforeHandover},
                                           DestroyCase{"MidLoadAfterHandover", DestroyPoint::AfterHandover},
                                           DestroyCase{"WhenLoaded", DestroyPoint::WhenLoaded},
                                           DestroyCase{"WhileShowing", DestroyPoint::WhileShowing}),
                         [](const auto& p) { return std::string(p.param.name); });

// The game may replace a spent ad before its notifications arrive (a show request in the same
// frame as the player's choice); the video was watched, so its reward must not be lost.
TEST_F(Rewarded, DestroyAfterThePlayersChoiceStillDeliversThatShowingOnce) {
  for (bool earned : {true, false}) {
    SCOPED_TRACE(earned ? "watched to the end" : "closed early");
    // Both rounds share one SDK and a clock that keeps running, so the first round's callbacks
    // have to be cleared out.
    fired.clear();
    auto ad = LoadedAd();
    ad->Show();
    sdk.FinishShowing(earned);
    // Subscribed after the choice and absent from expected: the showing must go to the handlers
    // that were in place when the player chose.
    ad->OnAdClosed([this](const RewardedAd&, const EventArgs&) { Note("late subscriber"); });
    ad->Destroy();
    auto next = Watched("unit-2");
    next->LoadAd(Request());
    Advance(clock + kSecond / 60);
    const std::vector<std::string> expected = earned
                                                  ? std::vector<std::string>{"earned unit-1 Reward 1", "closed unit-1"}
                                                  : std::vector<std::string>{"closed unit-1"};
    EXPECT_EQ(What(), expected);
    for (const Fired& f : fired) EXPECT_EQ(f.thread, sdk.SdkThreadId());
    const std::int64_t start = clock;
    for (std::int64_t t = start; t <= start + 5 * kSecond; t += 100 * kMs) Advance(t);
    EXPECT_EQ(What(), expected) << "nothing more for the destroyed ad";
    EXPECT_TRUE(next->IsLoaded()) << "the replacement loads as usual";
  }
}

TEST_F(Rewarded, ControllerForwardingToTheExecutorRunsOnMainOnlyWhenDrained) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::pair<std::string, bool>> onMain;
  auto ad = LoadedAd();
  ad->OnUserEarnedReward([&](const RewardedAd&, const Reward&) {
    // The handler itself runs on the SDK thread and only posts. The thread id is read inside the
    // posted action, so the bool records where Drain ran it.
    sdk.Executor().RunOnMainThread([&] { onMain.emplace_back("earned", std::this_thread::get_id() == mainThread); });
  });
  ad->OnAdClosed([&](const RewardedAd&, const EventArgs&) {
    sdk.Executor().RunOnMainThread([&] { onMain.emplace_back("closed", std::this_thread::get_id() == mainThread); });
  });
  ad->Show();
  sdk.FinishShowing(true);
  Advance(clock + kSecond / 60);
  EXPECT_TRUE(onMain.empty()) << "the SDK does not marshal by itself";
  EXPECT_EQ(sdk.Executor().Drain(), 2u);
  EXPECT_EQ(onMain, (std::vector<std::pair<std::string, bool>>{{"earned", true}, {"closed", true}}));
}

TEST_F(Rewarded, CallsIntoTheSdkFromAHandlerAreRefused) {
  auto ad = LoadedAd();
  auto other = sdk.CreateRewardedAd("other");
  ad->OnAdClosed([&](const RewardedAd&, const EventArgs&) {
    other->LoadAd(Request());
    sdk.Initialize([this](InitializationStatus) { Note("init from handler"); });
  });
  ad->Show();
  sdk.FinishShowing(false);
  Advance(clock);
  // The handler fired in the advance before this one. The extra second gives the load and the
  // initialisation time to show up if either had been queued after all.
  Advance(clock + kSecond);
  EXPECT_EQ(other->State(), AdState::None);
  EXPECT_EQ(What(), (std::vector<std::string>{"closed unit-1"}));
  EXPECT_TRUE(Logged("LoadAd refused: called on the SDK thread"));
  EXPECT_TRUE(Logged("Initialize refused"));
}

TEST_F(Rewarded, AThrowingHandlerIsLoggedAndTheSdkCarriesOn) {
  auto ad = sdk.CreateRewardedAd("unit-1");
  ad->OnUserEarnedReward([](const RewardedAd&, const Reward&) { throw std::runtime_error("bad handler"); });
  ad->OnAdClosed([this](const RewardedAd&, const EventArgs&) { Note("closed"); });
  ad->LoadAd(Request());
  Advance(500 * kMs);
  ad->Show();
  sdk.FinishShowing(true);
  Advance(clock);
  EXPECT_TRUE(Logged("bad handler"));
  // The exception ends only the reward handler; the close handler of the same showing still runs.
  EXPECT_EQ(What(), (std::vector<std::string>{"closed"}));
}

TEST(RewardedShutdown, NothingIsCalledBackAfterTheSdkIsGoneAndSurvivingAdsAreInert) {
  int calls = 0;
  std::shared_ptr<RewardedAd> shown, loading;
  {
    MobileAds sdk;
    shown = sdk.CreateRewardedAd("shown");
    shown->OnAdClosed([&](const RewardedAd&, const EventArgs&) { ++calls; });
    shown->LoadAd({});
    sdk.AdvanceTo(500 * kMs);
    shown->Show();
    // From here on nothing is advanced, so the SDK is destroyed with a player's choice, an
    // initialisation and a load all outstanding. Each of the first two has a handler that would
    // raise calls.
    sdk.FinishShowing(true);
    sdk.Initialize([&](InitializationStatus) { ++calls; });
    loading = sdk.CreateRewardedAd("loading");
    loading->LoadAd({});
  }
  EXPECT_EQ(calls, 0);
  // The shared pointers keep the ads alive beyond their SDK, so these calls must return without
  // reaching it.
  loading->LoadAd({});
  loading->Show();
  loading->Destroy();
  EXPECT_FALSE(loading->IsLoaded());
}

// One scripted session, as a scenario would play it at 60 frames a second.
std::vector<Fired> PlayScript() {
  // gtest declares TestBody pure virtual, so the empty override is what allows a fixture to be a
  // local variable. Each call of PlayScript thus gets its own SDK and a clock that starts at 0.
  struct Session : AdsFixture {
    void TestBody() override {}
  } s;
  s.sdk.Initialize([&](InitializationStatus) { s.Note("init"); });
  auto slot1 = s.Watched("slot1");
  auto slot2 = s.Watched("slot2");
  bool seen1 = false, seen2 = false;
  slot1->LoadAd(s.Request());
  for (int frame = 0; frame <= 240; ++frame) {
    s.Advance(static_cast<std::int64_t>(frame) * kSecond / 60);
    // A completed load calls no handler, so it is polled after each advance, and the flag keeps
    // the first sighting only.
    if (!seen1 && slot1->IsLoaded()) {
      s.Note("slot1 loaded");
      seen1 = true;
    }
    if (!seen2 && slot2->IsLoaded()) {
      s.Note("slot2 loaded");
      seen2 = true;
    }
    // Actions follow the frame's advance and go over in the next one. slot2 is requested at frame
    // 10, 166,666,666 ns, and is due at 666,666,666 ns, which is frame 40; the choice made in
    // frame 100 is called back in frame 101.
    if (frame == 10) slot2->LoadAd(s.Request());
    if (frame == 40) slot1->Show();
    if (frame == 100) s.sdk.FinishShowing(true);
    if (frame == 110) slot2->Show();
    if (frame == 150) s.sdk.FinishShowing(false);
  }
  return s.fired;
}

TEST(RewardedDeterminism, SameScriptGivesTheSameCallbacksAtTheSameTimes) {
  const std::vector<Fired> first = PlayScript();
  EXPECT_EQ(first, PlayScript());
  // Pinned as well, so two runs cannot agree on a wrong answer.
  auto at = [](int frame) { return static_cast<std::int64_t>(frame) * kSecond / 60; };
  // The empty thread ids have no effect, as Fired's operator== looks only at what and at.
  const std::vector<Fired> expected{{"init", at(0), {}},           {"slot1 loaded", at(30), {}},
                                    {"slot2 loaded", at(40), {}},  {"earned slot1 Reward 1", at(101), {}},
                                    {"closed slot1", at(101), {}}, {"closed slot2", at(151), {}}};
  EXPECT_EQ(first, expected);
}

}  // namespace
}  // namespace sky::ads::test
