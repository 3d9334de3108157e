// The ad outcome dispatch: what a closed rewarded video or an interstitial hook grants.
#include <climits>
#include <gtest/gtest.h>

#include "AdsTestScene.h"
#include "engine/core/Reflection.h"
#include "game/menus/DisplayCurrency.h"
#include "game/state/GameData.h"

namespace adstest {
namespace {

using AdMobCallBackTest = AdsScene;

// The whole road: request, video, notifications across threads, close event, dispatch.
TEST_F(AdMobCallBackTest, RewardedCloseGrantsByKindOnlyWhenEarnedWithCommonIds) {
  // shown is false for kinds 0 and 8 without common ids, as those have no slot of their own. Coins
  // come only from kind 1, earned, with common ids on; an early close logs one line instead.
  struct Case {
    bool commonIDs;
    int kind;
    bool earned;
    bool shown;
    int coins;
    int notRewardedLines;
  };
  const Case cases[] = {
      {true, 1, true, true, 500, 0}, {true, 1, false, true, 0, 1},  {true, 0, true, true, 0, 0},
      {true, 8, true, true, 0, 0},   {true, 7, true, true, 0, 0},   {true, 0, false, true, 0, 1},
      {false, 1, true, true, 0, 0},  {false, 1, false, true, 0, 1}, {false, 0, true, false, 0, 0},
      {false, 8, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "commonIDs " << c.commonIDs << " kind " << c.kind << " earned " << c.earned);
    Restart();
    // Restart keeps the store, so the 500 coins of the first row would otherwise still be there in
    // the second.
    prefs->DeleteAll();
    LaunchLoaded({.commonIDs = c.commonIDs});
    Ads().ShowRewardedAd(RewardKind(c.kind));
    ASSERT_EQ(bool(sdk->ShowingAd()), c.shown);
    if (c.shown) FinishVideo(c.earned);
    EXPECT_EQ(GameData::GetTotalCoins(), c.coins);
    // The label has to follow the stored total, so a grant that skips the display fails here.
    EXPECT_EQ(coinsText->text, std::to_string(c.coins));
    EXPECT_EQ(Count("Not Rewarded"), c.notRewardedLines);
    // Count compares whole lines, so "Not Rewarded" does not match this one. Kind 6 closed early
    // logs it, and no row here uses that kind.
    EXPECT_EQ(Count("Not rew"), 0);
    EXPECT_FALSE(Ads().rewardEarned) << "every close on slot 1 clears it";
  }
}

// Starts from 250 so that adding can be told from overwriting: 250 + 500 + 500 = 1250.
TEST_F(AdMobCallBackTest, TwoWatchedVideosForCoinsAddAThousand) {
  LaunchLoaded({});
  GameData::SetTotalCoins(250);
  auto* display = DisplayCurrency::Agent.Get();
  ASSERT_NE(display, nullptr);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(sky::Registry::Get().Call(*display, "WatchAdForCoins"));
    ASSERT_TRUE(sdk->ShowingAd()) << "round " << round;
    FinishVideo(true);
    // Without this wait the second request would meet a slot that is still loading, and no video
    // would be showing.
    RunTo(Now() + 0.6);  // the closed slot reloads
  }
  EXPECT_EQ(GameData::GetTotalCoins(), 1250);
  EXPECT_EQ(coinsText->text, "1250");
  EXPECT_EQ(Count("Video Ads Done"), 2);
}

TEST_F(AdMobCallBackTest, WatchAdForCoinsWithoutAControllerDoesNothing) {
  Launch({});
  // Destroys the component alone and runs a frame before instance is expected to be empty. Ads()
  // dereferences instance, so it must not be used after this point.
  engine->Destroy(&Ads());
  Frames(1);
  ASSERT_FALSE(GoogleAdMobController::instance);
  DisplayCurrency::Agent.Get()->WatchAdForCoins();
  EXPECT_FALSE(sdk->ShowingAd());
}

// The dispatch on its own, fed the controller state a close would leave.
TEST_F(AdMobCallBackTest, RewardedDispatchTable) {
  // lines is compared with the whole log, so an extra message fails a row as much as an absent
  // one. For the second row, INT_MAX - 100 plus 500 would overflow an int, so the total has to
  // stop at INT_MAX.
  struct Case {
    bool commonIDs;
    int kind;
    bool earned;
    int startCoins;
    int coins;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {true, 1, true, 0, 500, {}},
      {true, 1, true, INT_MAX - 100, INT_MAX, {}},  // saturates, never wraps
      {true, 1, false, 40, 40, {"Not Rewarded"}},
      {true, 6, false, 0, 0, {"Not Rewarded", "Not rew"}},
      {false, 6, false, 0, 0, {"Not Rewarded", "Not rew"}},  // closing early counts with any ids
      {false, 1, true, 0, 0, {}},
      {true, 2, true, 0, 0, {}},
      {true, 6, true, 0, 0, {}},
      {true, 0, true, 0, 0, {}},
      {true, 8, true, 0, 0, {}},
  };
  Launch({});
  // The dispatch component sits on the controller's own object, where Build puts it.
  auto* dispatch = Ads().gameObject()->GetComponent<AdMobCallBack>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "commonIDs " << c.commonIDs << " kind " << c.kind << " earned " << c.earned);
    // The engine is launched once for the whole table, so log, coins and the three controller
    // fields are all set anew for each row.
    log.clear();
    GameData::SetTotalCoins(c.startCoins);
    Ads().commonIDs = c.commonIDs;
    Ads().rewardAdIndex = RewardKind(c.kind);
    Ads().rewardEarned = c.earned;
    // Called directly, with no video shown: the method works from the controller's fields alone
    // and has to clear rewardEarned whatever the outcome.
    dispatch->RewardedAdClosed1();
    EXPECT_EQ(GameData::GetTotalCoins(), c.coins);
    EXPECT_FALSE(Ads().rewardEarned);
    EXPECT_EQ(log, c.lines);
  }
}

TEST_F(AdMobCallBackTest, InterstitialHooks) {
  struct Case {
    bool commonIDs;
    int index;
    std::vector<std::string> lines;
  };
  // With common ids on, indices 2 to 5 all log nothing. With them off, index 2 reaches its hook,
  // which logs the refusal.
  const Case cases[] = {
      {true, 1, {}},
      {true, 2, {}},
      {true, 3, {}},
      {true, 4, {}},
      {true, 5, {}},
      {false, 1, {}},
      {false, 2, {"Common ids not true."}},
      {false, 3, {}},  // slot 3's record has no dispatch bound
  };
  // Four records, while Build binds the dispatch to the first two only; that gives index 3 a
  // record whose sole listener is the probe.
  Launch({.interstitialRecords = 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "commonIDs " << c.commonIDs << " index " << c.index);
    log.clear();
    // Emptied first, so any key found after the call was written by the interstitial path.
    prefs->DeleteAll();
    Ads().commonIDs = c.commonIDs;
    Ads().ShowInterstitial(InterstitialSlot(c.index));
    EXPECT_EQ(log, c.lines);
    EXPECT_TRUE(prefs->Keys().empty()) << "an interstitial grants nothing";
  }
}

}  // namespace
}  // namespace adstest
