// The rewind button: hold and release, the hold budget, five uses and the grey-out, the
// countdown, and the automatic rewind.
#include "TrackScene.h"
#include "engine/app/DebugLog.h"

namespace track {
namespace {

class RewindButton : public TrackScene {
 protected:
  RewindButton() { withRewindButton = true; }
  // What the runner's `hold` does: press, drag every frame, release.
  void Hold(int frames) {
    engine->PointerDown(*rewindButton, {});
    for (int i = 0; i < frames; ++i) {
      engine->PointerDrag(*rewindButton, {});
      Frames(1);
    }
    engine->PointerUp(*rewindButton, {});
  }
};

TEST_F(RewindButton, AHoldRewindsWhileHeldAndAReleaseCostsOneTry) {
  Start();
  Frames(1);
  EXPECT_EQ(rewindTriesText->text, "5");
  EXPECT_EQ(rewindManager->buttonPressTime, 10.f);
  Drive(1);
  Seconds(4);
  const size_t before = recorder->buffer().Size();
  Drive(0);
  engine->PointerDown(*rewindButton, {});
  engine->PointerDrag(*rewindButton, {});
  EXPECT_TRUE(recorder->isRewinding);
  EXPECT_EQ(rewindImage->color, RewindButtonManager::kHeld);
  EXPECT_EQ(log.back(), sky::FormatFloat(rewindManager->buttonPressTime));
  EXPECT_EQ(log[log.size() - 2], "Time Limiter");
  EXPECT_EQ(log[log.size() - 3], "Pressing...");
  Frames(1);
  for (int i = 0; i < 9; ++i) {
    engine->PointerDrag(*rewindButton, {});
    Frames(1);
  }
  engine->PointerUp(*rewindButton, {});
  EXPECT_EQ(log.back(), "Releasing");
  EXPECT_FALSE(recorder->isRewinding);
  EXPECT_EQ(rewindManager->rewindTries, 4);
  EXPECT_EQ(rewindTriesText->text, "4");
  EXPECT_EQ(rewindImage->color, RewindButtonManager::kIdle);
  EXPECT_EQ(rewindManager->buttonPressTime, 10.f);
  // One step at scale 1, then two per frame at scale 2.
  EXPECT_EQ(recorder->buffer().Size(), before - 19);
}

TEST_F(RewindButton, TheBudgetIsComparedBeforeItDrainsAndThenStopsTheRewind) {
  Start();
  Drive(1);
  Seconds(20);
  rewindManager->initialButtonPressTime = 0.05f;
  rewindManager->buttonPressTime = 0.05f;
  engine->PointerDown(*rewindButton, {});
  int rewindingFrames = 0;
  for (int i = 0; i < 10; ++i) {
    engine->PointerDrag(*rewindButton, {});
    rewindingFrames += recorder->isRewinding;
    Frames(1);
  }
  // 0.05 -> 0.03 -> 0.01 (frames at scale 1) -> -0.03 (scale 2, still rewinding) -> the next
  // hold step stops it, and every one after starts and stops it again.
  EXPECT_EQ(rewindingFrames, 3);
  EXPECT_FALSE(recorder->isRewinding);
  EXPECT_LT(rewindManager->buttonPressTime, 0.f);
  EXPECT_EQ(rewindImage->color, RewindButtonManager::kHeld) << "still held, still green";
  EXPECT_EQ(engine->timeScale, 1.f) << "normal play resumes while the spent button is held";
  engine->PointerUp(*rewindButton, {});
  EXPECT_EQ(rewindManager->rewindTries, 4) << "a hold that found the budget spent still costs a try";
}

TEST_F(RewindButton, FiveUsesGreyTheButtonOutAndStopItsPointerEvents) {
  Start();
  Drive(1);
  Seconds(2);
  for (int use = 0; use < 5; ++use) Hold(use == 0 ? 1 : 0);  // taps count as uses too
  EXPECT_EQ(rewindManager->rewindTries, 0);
  EXPECT_EQ(rewindTriesText->text, "0");
  EXPECT_EQ(rewindImage->color, RewindButtonManager::kUsedUp);
  EXPECT_FALSE(rewindBody->simulated);
  const size_t logged = log.size();
  Hold(5);
  EXPECT_EQ(log.size(), logged) << "a used-up button still took pointer events";
  EXPECT_EQ(rewindManager->rewindTries, 0);
  // The keyboard and the automatic rewind still work.
  rewindManager->WatchAdToRewind();
  EXPECT_TRUE(recorder->isRewinding);
}

TEST_F(RewindButton, TheCountdownShowsAtTheStartAndAfterEachRelease) {
  Start();
  sky::GameObject* countdown = countdownText->gameObject();
  struct Beat {
    int frames;  // from the previous beat
    const char* text;
    bool shown;
  };
  auto play = [&](const std::vector<Beat>& beats) {
    for (const Beat& b : beats) {
      Frames(b.frames);
      EXPECT_EQ(countdown->activeSelf(), b.shown) << b.text;
      if (b.shown) {
        EXPECT_EQ(countdownText->text, b.text);
      }
    }
  };
  const std::vector<Beat> beats = {{0, "03", true},  {49, "03", true},  {1, "02", true},
                                   {49, "02", true}, {1, "01", true},   {49, "01", true},
                                   {1, "Go!", true}, {49, "Go!", true}, {1, "", false}};
  EXPECT_FALSE(countdown->activeSelf());
  Frames(1);  // the first frame starts the level's opening countdown
  play(beats);
  Hold(0);  // a release starts another at once
  play(beats);
}

TEST_F(RewindButton, TheAutomaticRewindLastsFiveScaledSeconds) {
  Start();
  Drive(1);
  Seconds(20);
  Drive(0);
  rewindManager->buttonPressTime = 3;
  const size_t before = recorder->buffer().Size();
  rewindManager->WatchAdToRewind();
  EXPECT_EQ(rewindManager->buttonPressTime, 10.f);
  EXPECT_TRUE(recorder->isRewinding);
  Seconds(2.5);  // at scale 2, five scaled seconds
  Frames(1);
  EXPECT_FALSE(recorder->isRewinding);
  EXPECT_EQ(rewindManager->rewindTries, 5);
  // About five seconds of driving taken back: 250 poses, give or take the frame the wait ends in.
  EXPECT_NEAR(double(before - recorder->buffer().Size()), 250.0, 6.0);
}

}  // namespace
}  // namespace track
