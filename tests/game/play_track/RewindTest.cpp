// The rewind recorder: newest-first buffer, one pose per step, the time scale it writes, the
// frozen car on an empty buffer, and the reflected lists read newest first.
#include "TrackScene.h"
#include "engine/core/Reflection.h"

namespace track {
namespace {

static_assert(RewindBuffer::kBytesPerPose <= 32, "a recorded pose must fit in 32 bytes");

TEST(RewindBufferTest, ReadsNewestFirstAndConsumesFromTheNewestEnd) {
  RewindBuffer b;
  for (int i = 0; i < 5; ++i) b.Record(sky::Vec3(float(i), 0, 0), sky::QuatFromEuler({0, float(10 * i), 0}));
  ASSERT_EQ(b.Size(), 5u);
  EXPECT_EQ(b.Position(0).x, 4);
  EXPECT_EQ(b.Position(4).x, 0);
  EXPECT_EQ(b.PositionsNewestFirst().front().x, 4);
  b.DropNewest();
  b.DropNewest();
  EXPECT_EQ(b.Position(0).x, 2);
  // Recording after playback continues from where playback stopped.
  b.Record(sky::Vec3(9, 0, 0), sky::Quat(1, 0, 0, 0));
  EXPECT_EQ(b.Size(), 4u);
  EXPECT_EQ(b.Position(0).x, 9);
  EXPECT_EQ(b.Position(1).x, 2);
  for (int i = 0; i < 10; ++i) b.DropNewest();  // more than held: stays empty, no harm
  EXPECT_TRUE(b.Empty());
}

TEST(RewindBufferTest, AnHourOfDrivingHoldsAtMost32BytesAPose) {
  RewindBuffer b;
  const size_t hour = 60 * 60 * 50;
  for (size_t i = 0; i < hour; ++i) {
    b.Record(sky::Vec3(float(i), 0, 0), sky::Quat(1, 0, 0, 0));
    // Checked at every pose from a minute on: the spare room just after a growth is what matters.
    if (i + 1 >= 60 * 50) {
      ASSERT_LE(double(b.CapacityBytes()) / double(b.Size()), 32.0) << "at " << i + 1 << " poses";
    }
  }
  EXPECT_LE(double(b.CapacityBytes()) / double(b.Size()), 32.0);
  EXPECT_EQ(b.Position(0).x, float(hour - 1));
  EXPECT_EQ(b.Position(hour - 1).x, 0.f);
}

TEST(RewindBufferTest, ListsOfDifferentLengthsHoldOnlyWhatBothHave) {
  RewindBuffer b;
  b.SetPositionsNewestFirst({{3, 0, 0}, {2, 0, 0}, {1, 0, 0}});
  b.SetRotationsNewestFirst({sky::Quat(1, 0, 0, 0)});
  EXPECT_EQ(b.Size(), 1u);
  EXPECT_EQ(b.Position(0).x, 3);
  b.DropNewest();
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.PositionCount(), 2u);
}

class RewindScene : public TrackScene {};

TEST_F(RewindScene, ReflectedListsReadNewestFirstAndWriteBack) {
  Start();
  Drive(1);
  Frames(30);
  const sky::TypeInfo* t = sky::Registry::Get().Find("RewindManager");
  sky::Value positions = t->Field("carPositions")->get(recorder);
  ASSERT_EQ(positions.list.size(), 30u);
  // The newest pose is the car's pose at the start of the last step: ahead of every older one.
  EXPECT_GT(positions.list[0].v.z, positions.list[29].v.z);
  EXPECT_EQ(positions.list[0].v.z, recorder->buffer().Position(0).z);
  EXPECT_EQ(t->Field("carRotations")->get(recorder).list.size(), 30u);
  // A script may shorten the buffer: index 0 stays the newest.
  std::vector<sky::Value> firstTwo(positions.list.begin(), positions.list.begin() + 2);
  ASSERT_TRUE(t->Field("carPositions")->set(recorder, sky::Value::List(firstTwo)));
  EXPECT_EQ(recorder->buffer().PositionCount(), 2u);
  EXPECT_EQ(recorder->buffer().Position(0).z, positions.list[0].v.z);
}

TEST_F(RewindScene, PlaysTheRecordedPosesBackOnePerStepAtDoubleSpeed) {
  Start();
  Drive(1);
  Seconds(3);
  const size_t recorded = recorder->buffer().Size();
  ASSERT_EQ(recorded, 150u);
  std::vector<sky::Vec3> path = recorder->carPositions();
  Drive(0);
  recorder->StartRewind();
  Frames(1);  // scale 1 this frame: exactly one rewind step
  EXPECT_EQ(recorder->buffer().Size(), recorded - 1);
  EXPECT_EQ(CarPos(), path[0]);
  EXPECT_TRUE(car->rb->isKinematic());
  EXPECT_EQ(engine->timeScale, 2.f);
  Frames(1);  // scale 2: two steps in this frame
  EXPECT_EQ(recorder->buffer().Size(), recorded - 3);
  EXPECT_EQ(CarPos(), path[2]);
  recorder->StopRewind();
  Frames(1);
  EXPECT_FALSE(car->rb->isKinematic());
  EXPECT_EQ(engine->timeScale, 1.f);
  // Two steps ran at the old scale of 2, each recording again from the reached pose.
  EXPECT_EQ(recorder->buffer().Size(), recorded - 1);
  EXPECT_EQ(recorder->buffer().Position(1), path[2]);
}

TEST_F(RewindScene, AnEmptyBufferHoldsTheCarFrozenUntilRewindingStops) {
  Start();
  Drive(1);
  Frames(10);
  const sky::Vec3 oldest = recorder->buffer().Position(recorder->buffer().Size() - 1);
  recorder->StartRewind();
  Frames(20);
  EXPECT_TRUE(recorder->buffer().Empty());
  EXPECT_EQ(CarPos(), oldest);
  EXPECT_TRUE(car->rb->isKinematic());
  EXPECT_EQ(engine->timeScale, 2.f);
  Frames(20);
  EXPECT_EQ(CarPos(), oldest) << "the car moved on an empty buffer";
  recorder->StopRewind();
  Frames(30);
  EXPECT_FALSE(car->rb->isKinematic());
  EXPECT_EQ(engine->timeScale, 1.f);
  EXPECT_GT(CarPos().z, oldest.z + 0.1f) << "the car did not drive on from the oldest pose";
}

TEST_F(RewindScene, RecordingResetsOtherTimeScalesButAHaltStays) {
  Start();
  Frames(2);
  engine->timeScale = 0.2f;
  Frames(5);  // 5 frames x 0.02 s x 0.2 = one step
  EXPECT_EQ(engine->timeScale, 1.f);
  engine->timeScale = 0;
  const size_t held = recorder->buffer().Size();
  Frames(30);
  EXPECT_EQ(engine->timeScale, 0.f);
  EXPECT_EQ(recorder->buffer().Size(), held) << "recorded while halted";
}

TEST_F(RewindScene, ReturnHeldRewindsAndReleasedStops) {
  Start();
  Drive(1);
  Seconds(1);
  engine->input().QueueKey("Return", true);
  Frames(1);
  EXPECT_TRUE(recorder->isRewinding);
  Frames(5);
  engine->input().QueueKey("Return", false);
  Frames(1);
  EXPECT_FALSE(recorder->isRewinding);
}

TEST_F(RewindScene, CameraTraversalVisitsEachPointForTwoScaledSeconds) {
  std::vector<sky::GameObject*> points;
  extra = [&](sky::Scene& s) {
    for (int i = 0; i < 3; ++i) points.push_back(Add(s, "Point" + std::to_string(i + 1), {10.f * float(i), 50, 7}));
  };
  Start();
  for (auto* p : points) recorder->cameraPoints.emplace_back(p);
  chase->SetEnabled(false);  // the chase camera would pull it back to the car
  engine->input().QueueKey("M", true);
  Frames(1);
  EXPECT_EQ(cam->transform()->position(), points[0]->transform()->position());
  Frames(99);
  EXPECT_EQ(cam->transform()->position(), points[0]->transform()->position());
  Frames(1);
  EXPECT_EQ(cam->transform()->position(), points[1]->transform()->position());
  Frames(100);
  EXPECT_EQ(cam->transform()->position(), points[2]->transform()->position());
}

}  // namespace
}  // namespace track
