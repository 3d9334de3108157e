// The level flow on a scene built in code: rewards and their doubling, one victory per attempt,
// the rating schedule, pause and failure, and the countdown's hand-over.
#include <climits>

#include "PlayScene.h"
#include "engine/media/AudioListener.h"

namespace playtest {
namespace {

using GameMangerTest = PlayScene;

// Plays the level flow through the controller's own handlers and checks coins, screens, texts, log
// lines and stored counters. An attempt starts with Restart, which rebuilds the scene but keeps
// the store, so rewards and the rating schedule carry over from one attempt to the next. OnVictory
// opens a 3 s wait, and the credit comes with the victory screen at its end. Many tests act inside
// that wait or just after it, so the lengths passed to Wait matter.
TEST_F(GameMangerTest, RewardTableByVictoryWithAndWithoutDoublingBeforeTheLevel) {
  struct Case {
    int level;
    bool doubled;
    int paid[7];  // victories 1..7 in this level
  };
  // The reward falls with repeated wins in a level and drops to 500 from the fifth. With doubling
  // the fifth win still pays twice the fourth, 3200 for level 1, and only the sixth falls to 1000,
  // twice 500.
  const Case cases[] = {
      {1, false, {1900, 1800, 1700, 1600, 500, 500, 500}},
      {1, true, {3800, 3600, 3400, 3200, 3200, 1000, 1000}},
      {0, false, {1000, 1000, 1000, 1000, 500, 500, 500}},
      {0, true, {2000, 2000, 2000, 2000, 2000, 1000, 1000}},
  };
  for (const Case& c : cases) {
    // Clears the win counts and coins, so each row starts again at its first victory.
    prefs->DeleteAll();
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << " doubled " << c.doubled << " victory " << k + 1);
      GameData::CurrentLevel = c.level;
      // Set on every pass, because OnRestart at the end of the previous one cleared it.
      if (c.doubled) GameData::Set2XRewards(1);
      Restart();
      EXPECT_EQ(WinOnce(), c.paid[k]);
      EXPECT_EQ(GameData::GetNumberOfTimesLevelPlayed(c.level), k + 1);
      EXPECT_EQ(finalText->text, std::to_string(c.paid[k]));
      // Doubling earned before the level skips the offer.
      EXPECT_EQ(twoX->activeSelf(), !c.doubled);
      gm->OnRestart();  // leaving always withdraws the doubling
      EXPECT_EQ(GameData::Get2XRewards(), 0);
    }
  }
}

TEST_F(GameMangerTest, SecondFinishInOneAttemptChangesNothing) {
  GameData::CurrentLevel = 1;
  Restart();
  gm->OnVictory();
  Wait(1);
  gm->OnVictory();  // the car rolls through the finish again
  // Four more seconds outlast the 3 s wait counted from either call, so a second credit would have
  // arrived by now.
  Wait(4);
  EXPECT_EQ(GameData::GetTotalCoins(), 1900);
  EXPECT_EQ(GameData::GetNumberOfTimesLevelPlayed(1), 1);
  EXPECT_EQ(GameData::GetRatePopUpTimes(), 1);
  EXPECT_EQ(Count("1900MC"), 1);
  EXPECT_EQ(rewardText->text, "1900");
  EXPECT_TRUE(gm->victoryReached());
}

TEST_F(GameMangerTest, DoublingAfterTheFinishDoublesTheCreditBeforeThePopUpOnlyTheTextsAfter) {
  GameData::CurrentLevel = 1;
  Restart();
  gm->OnVictory();
  EXPECT_TRUE(twoX->activeSelf());
  // The offer shows what the credit will pay from its first frame, not the scene's defaults.
  EXPECT_EQ(originalText->text, "1900");
  EXPECT_EQ(twiceText->text, "3800");
  EXPECT_EQ(Count("1900MC"), 0) << "the log lines keep the credit's moment";
  // Still inside the wait, so the credit itself is doubled: 3800 coins instead of 1900.
  gm->OnTwoXRewards_C();
  Wait(3.1);
  EXPECT_EQ(GameData::GetTotalCoins(), 3800);

  // Puts the win count and coins back to the start, so the second half is again a first victory
  // worth 1900.
  prefs->DeleteAll();
  Restart();
  gm->OnVictory();
  Wait(3.1);
  ASSERT_TRUE(victory->activeSelf());
  EXPECT_EQ(GameData::GetTotalCoins(), 1900);
  gm->OnTwoXRewards_C();
  EXPECT_EQ(GameData::GetTotalCoins(), 1900) << "the doubling credits nothing itself";
  EXPECT_EQ(finalText->text, "3800");
  EXPECT_EQ(x2Text->text, "1900");
  EXPECT_EQ(Count("1900x2"), 1);
}

TEST_F(GameMangerTest, CoinCreditSaturatesAtTheMaximum) {
  GameData::CurrentLevel = 1;
  // Leaves room for 100 coins while the win is worth 1900, so a plain sum would overflow by 1800.
  GameData::SetTotalCoins(INT_MAX - 100);
  Restart();
  WinOnce();
  EXPECT_EQ(GameData::GetTotalCoins(), INT_MAX);
}

TEST_F(GameMangerTest, RatingPopUpAtVictories2_6_12_20) {
  std::vector<int> shownAt;
  for (int v = 1; v <= 20; ++v) {
    GameData::CurrentLevel = v % 2;
    Restart();
    WinOnce();
    if (rate->activeSelf()) shownAt.push_back(v);
  }
  // The gaps between pop-ups grow by two: 2 wins, then 4, 6 and 8 more. That fits the end values,
  // 10 as the next gap and 0 wins counted since the last pop-up.
  EXPECT_EQ(shownAt, (std::vector<int>{2, 6, 12, 20}));
  EXPECT_EQ(GameData::GetRateTimes(), 10);
  EXPECT_EQ(GameData::GetRatePopUpTimes(), 0);
}

TEST_F(GameMangerTest, VictoryUnlocksTheNextLevelIncludingPastTheLast) {
  GameData::CurrentLevel = 1;
  Restart();
  WinOnce();
  EXPECT_EQ(GameData::GetLevelUnlockStatus(2), 1);
  // A level index the scene lacks plays level 0 (and so unlocks level 1).
  GameData::CurrentLevel = 19;
  Restart();
  WinOnce();
  // The fallback is written back to GameData, so the win counts for level 0 and level 20 stays
  // locked.
  EXPECT_EQ(GameData::CurrentLevel, 0);
  EXPECT_EQ(GameData::GetLevelUnlockStatus(20), 0);
}

TEST_F(GameMangerTest, PauseDuringThePopUpWaitHoldsTheCreditUntilResume) {
  Wait(7);
  gm->OnVictory();
  Wait(1);
  gm->OnPause();
  EXPECT_EQ(sky::Time::timeScale(), 0);
  EXPECT_TRUE(sky::AudioListener::pause);
  EXPECT_TRUE(pause->activeSelf());
  // Ten real seconds pass at time scale 0. One second of the wait was used before the pause, so
  // two remain after it: 1.9 s is too short and a further 0.3 s completes it.
  Wait(10);
  EXPECT_FALSE(victory->activeSelf());
  EXPECT_EQ(GameData::GetTotalCoins(), 0);
  gm->OnResume();
  EXPECT_TRUE(gui->activeSelf()) << "resume always shows the driving controls";
  EXPECT_TRUE(TimerController::Agent.Get()->canRunTimer);
  Wait(1.9);
  EXPECT_FALSE(victory->activeSelf());
  Wait(0.3);
  EXPECT_TRUE(victory->activeSelf());
  EXPECT_EQ(GameData::GetTotalCoins(), 1000);
}

TEST_F(GameMangerTest, FailureAndVictoryExcludeEachOtherByTheShownScreen) {
  gm->OnFailed();
  EXPECT_TRUE(failed->activeSelf());
  EXPECT_EQ(sky::Time::timeScale(), 0);
  // Lets time run again. With the scale still at 0 the victory screen would stay away merely
  // because its wait never ended.
  gm->RevertTimescale();
  gm->OnVictory();
  Wait(4);
  EXPECT_FALSE(victory->activeSelf());
  EXPECT_EQ(GameData::GetNumberOfTimesLevelPlayed(0), 0);
  EXPECT_FALSE(gm->victoryReached());

  Restart();
  gm->OnVictory();
  gm->OnFailed();  // during the 3 s a failure still happens
  EXPECT_TRUE(failed->activeSelf());
  gm->RevertTimescale();
  Wait(3.1);
  EXPECT_TRUE(victory->activeSelf());
  gm->OnFailed();  // once the victory screen shows, failure is ignored
  // The failed screen is already showing from the earlier call, so the time scale is the evidence:
  // an accepted failure would have set it to 0.
  EXPECT_EQ(sky::Time::timeScale(), 1);
}

TEST_F(GameMangerTest, CountdownStartsTheTimerAtSixSeconds) {
  EXPECT_FALSE(gui->activeSelf()) << "hidden at wake-up";
  Frames(1);
  EXPECT_TRUE(GameData::PlayedLevel);
  // With the frame above this makes 355 frames, about 5.92 s; the six frames of the next wait
  // bring it to about 6.02 s, just past the hand-over.
  Wait(5.9);
  EXPECT_FALSE(TimerController::Agent.Get()->canRunTimer);
  Wait(0.1);
  EXPECT_TRUE(TimerController::Agent.Get()->canRunTimer);
  EXPECT_TRUE(gui->activeSelf());
  gm->OnVictory();
  EXPECT_FALSE(TimerController::Agent.Get()->canRunTimer);
  EXPECT_EQ(finishTime->text, timerText->text);
}

TEST_F(GameMangerTest, ObstacleHaltsAndOffersTheResetByTriesLeft) {
  gm->EnableCheckPointResetPanel();
  EXPECT_EQ(sky::Time::timeScale(), 0);
  // No reset logic in this scene: the plain reset offer.
  EXPECT_TRUE(resetPopUp->activeSelf());
  EXPECT_FALSE(watchAd->activeSelf());
}

TEST_F(GameMangerTest, LevelsExitWritesTheTargetAndLoadsTheMenu) {
  // Pausing first gives the exit a stopped time scale and silenced audio to undo.
  gm->OnPause();
  gm->OnLevels_C();
  EXPECT_EQ(sky::PlayerPrefs::GetString("TargetHUD"), "Levels");
  EXPECT_EQ(sky::Time::timeScale(), 1);
  EXPECT_FALSE(sky::AudioListener::pause);
  Frames(10);
  // Index 1 is the Main Menu entry in the build list that Restart sets.
  EXPECT_EQ(engine->ActiveScene()->buildIndex(), 1);
}

}  // namespace
}  // namespace playtest
