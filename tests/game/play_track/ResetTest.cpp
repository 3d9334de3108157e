// Checkpoints, the car's trigger sorting and the reset: on the two-checkpoint course.
#include "TrackScene.h"
#include "engine/ui/Button.h"

namespace track {
namespace {

class Resets : public TrackScene {
 protected:
  Resets() { withGameManger = true; }
  // Physics reports the entry during a frame, not at the move, so frames must run before a test
  // looks at the result.
  void Enter(sky::GameObject* trigger) {
    DriveInto(trigger);
    Frames(2);
  }
  sky::Transform* ResetPoint() const { return resets->checkPtTransform.Get(); }
};

TEST_F(Resets, TheLastCheckpointEnteredIsTheResetPoint) {
  Start();
  EXPECT_EQ(ResetPoint(), nullptr);
  EXPECT_FALSE(resetButton->activeSelf()) << "hidden until the first checkpoint";
  Enter(checkpointA);
  EXPECT_EQ(ResetPoint(), checkpointA->transform());
  EXPECT_TRUE(resetButton->activeSelf());
  EXPECT_TRUE(signal->activeSelf());
  Enter(checkpointB);
  EXPECT_EQ(ResetPoint(), checkpointB->transform());
  Enter(checkpointA);  // driving back
  EXPECT_EQ(ResetPoint(), checkpointA->transform()) << "the reset point is the last one entered, not the furthest";
}

// Two entries overlap in time here, to show that the second neither cancels nor postpones the
// first one's hide.
TEST_F(Resets, EachEntryHidesTheMarkerAtItsOwnTime) {
  Start();
  Frames(1);
  Enter(checkpointA);  // the entry comes in frame 2
  Frames(40);
  Enter(checkpointB);  // 0.84 s later, within A's 1.5 s
  EXPECT_TRUE(signal->activeSelf());
  Frames(30);  // frame 75: 1.46 s after A's entry
  EXPECT_TRUE(signal->activeSelf()) << "hidden early";
  // Reaches frame 77, 75 frames or 1.5 s after A's entry in frame 2. B's entry came in frame 44,
  // so its own hide is not due until frame 119, and this one can only be A's.
  Frames(2);
  EXPECT_FALSE(signal->activeSelf()) << "A's scheduled hide did not fire at its time";
}

TEST_F(Resets, ACheckpointReactsToAnyCollider) {
  // Set before Start, which builds the scene; the crate is placed within B's trigger, and the car
  // is never sent there.
  extra = [this](sky::Scene& s) {
    sky::GameObject* crate = Add(s, "Crate", checkpointB->transform()->position() + sky::Vec3(0, 0, 5));
    crate->AddComponent<sky::Rigidbody>()->SetMass(10);
    crate->AddComponent<sky::BoxCollider>();
  };
  Start();
  Frames(5);
  EXPECT_EQ(ResetPoint(), checkpointB->transform());
  EXPECT_EQ(engine->timeScale, 1.f);
}

TEST_F(Resets, FifteenResetsThenTheSixteenthRequestHalts) {
  Start();
  Enter(checkpointA);
  for (int i = 1; i <= 15; ++i) {
    // No frame runs after this move, so B's trigger reports no entry and A stays the reset point.
    // It also puts the car away from A, so that the position check proves a move.
    DriveInto(checkpointB);
    resets->ResetCheckPoint();
    ASSERT_EQ(resets->resetTries, 15 - i);
    if (i == 1) {
      EXPECT_EQ(resets->resetTriesText->text, "14");
    }
    EXPECT_EQ(CarPos(), checkpointA->transform()->position());
    EXPECT_FALSE(panel->activeSelf());
  }
  // With 0 tries left the request opens the panel and halts time; the count stays at 0 and the car
  // stays on B.
  DriveInto(checkpointB);
  resets->ResetCheckPoint();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(engine->timeScale, 0.f);
  EXPECT_EQ(resets->resetTries, 0);
  EXPECT_EQ(resets->resetTriesText->text, "0");
  EXPECT_EQ(CarPos(), checkpointB->transform()->position()) << "moved with no tries left";
}

TEST_F(Resets, AResetPlacesTheCameraAboveAndBehindTheOldSpotAndTheCarOnThePoint) {
  Start();
  Enter(checkpointA);
  // Beside the triggers, so that A stays the reset point.
  const sky::Vec3 aside(20, CarPos().y, 0);
  car->Teleport(aside, sky::Quat(1, 0, 0, 0));
  Drive(1);
  Seconds(8);  // the car drives off once the countdown hands over control
  // Put in another mode first, so that finding kFollow afterwards shows the reset switched it.
  chase->SetMode(sky::ChaseCamera::kCinematic);
  const sky::Vec3 before = CarPos();
  ASSERT_GT(glm::length(before - aside), 3.0f);
  ASSERT_EQ(ResetPoint(), checkpointA->transform());
  resets->ResetCheckPoint();
  // The offset is in world axes from where the car was, not from the checkpoint: a car at (20, 1,
  // 30) would put the camera at (20, 101, -35). No frame runs in between, so the chase camera has
  // not moved it yet.
  EXPECT_EQ(cam->transform()->position(), before + sky::Vec3(0, 100, -65));
  EXPECT_EQ(chase->mode(), sky::ChaseCamera::kFollow);
  EXPECT_EQ(CarPos(), checkpointA->transform()->position());
  // q and -q are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(CarRot(), checkpointA->transform()->rotation())), 1.0, 1e-6);
  EXPECT_EQ(car->rb->velocity(), sky::Vec3(0));
  EXPECT_FALSE(car->rb->isKinematic());
  EXPECT_EQ(resets->resetTries, 14);
}

TEST_F(Resets, AResetWithNoCheckpointReloadsTheLevel) {
  Start();
  Frames(1);
  // Reads false once the first scene's object is destroyed. The later checks go through
  // ResetMechanic::instance because resets was taken from that first scene.
  sky::Ref<ResetMechanic> first(resets);
  // A value other than 15, so a count carried across the reload would show.
  resets->resetTries = 3;
  resets->ResetCheckPoint();
  Frames(10);
  EXPECT_FALSE(first) << "the level was not reloaded";
  ASSERT_TRUE(ResetMechanic::instance);
  EXPECT_EQ(ResetMechanic::instance->resetTries, 15) << "a reload starts from the scene's tries";
}

// tries is set before the car enters the trigger; the fields after it are what must hold
// afterwards.
struct TriggerCase {
  const char* name;
  int tries;
  bool popUp, watchAd, victory;
  float timeScale;
};

class CarTriggers : public Resets, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(CarTriggers, SortsWhatTheCarDrivesInto) {
  const TriggerCase& c = GetParam();
  Start();
  Frames(1);
  resets->resetTries = c.tries;
  const std::string n = c.name;
  // Names other than obstacle and finish fall through to the plain trigger.
  Enter(n == "obstacle" ? obstacle : n == "finish" ? finish : other);
  EXPECT_EQ(resetPopUp->activeSelf(), c.popUp);
  EXPECT_EQ(watchAdPopUp->activeSelf(), c.watchAd);
  EXPECT_EQ(gm->victoryReached(), c.victory);
  EXPECT_EQ(engine->timeScale, c.timeScale);
}

// The obstacle halts time either way, but the pop-up depends on the tries: a reset with 15, the ad
// offer with 0. Both rows share a name, so the tries are appended to keep the test names unique,
// as in obstacle15 and obstacle0.
INSTANTIATE_TEST_SUITE_P(All, CarTriggers,
                         ::testing::Values(TriggerCase{"obstacle", 15, true, false, false, 0},
                                           TriggerCase{"obstacle", 0, false, true, false, 0},
                                           TriggerCase{"finish", 15, false, false, true, 1},
                                           TriggerCase{"other", 15, false, false, false, 1}),
                         [](const auto& p) { return std::string(p.param.name) + std::to_string(p.param.tries); });

TEST_F(Resets, TheResetFromTheObstaclePopUpPutsTheCarBackAndTimeRunsAgain) {
  Start();
  Enter(checkpointA);
  Enter(obstacle);
  ASSERT_TRUE(resetPopUp->activeSelf());
  // The obstacle has left the time scale at 0.
  gm->RevertTimescale();  // bound beside the reset on the pop-up
  resets->ResetCheckPoint();
  EXPECT_FALSE(resetPopUp->activeSelf());
  EXPECT_EQ(CarPos(), checkpointA->transform()->position());
  Frames(5);
  EXPECT_EQ(engine->timeScale, 1.f);
}

TEST_F(Resets, AnEarnedRewardLeavesOneTryAfterTheResetThatFollows) {
  Start();
  Enter(checkpointA);
  resets->resetTries = 0;
  Enter(obstacle);
  ASSERT_TRUE(watchAdPopUp->activeSelf());
  // This call carries out the reset itself: the test never calls ResetCheckPoint, yet the car is
  // back on A with one try remaining.
  gm->OnGetExtraResets_C();
  EXPECT_EQ(resets->resetTries, 1);
  EXPECT_FALSE(watchAdPopUp->activeSelf());
  EXPECT_TRUE(resets->resetButton->interactable);
  EXPECT_EQ(CarPos(), checkpointA->transform()->position());
  EXPECT_EQ(engine->timeScale, 1.f);
}

}  // namespace
}  // namespace track
