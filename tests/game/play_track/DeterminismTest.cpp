// The same scripted drive twice in one process ends in exactly the same vehicle state, with
// checkpoints, a rewind, a reset and slow motion along the way.
#include <cstring>

#include "TrackScene.h"

namespace track {
namespace {

struct Outcome {
  sky::Vec3 position;
  sky::Quat rotation;
  sky::Vec3 velocity;
  size_t poses = 0;
  int resetTries = 0;
};

class OneRun : public TrackScene {
 public:
  OneRun() { withGameManger = true; }
  void TestBody() override {}

  Outcome Play() {
    Start();
    Seconds(6.2);  // control is handed over at 6 s
    Drive(1, 0.05f);
    Seconds(3);
    DriveInto(checkpointA);
    Drive(1, -0.1f);
    Seconds(2.5);
    recorder->StartRewind();
    Seconds(0.5);
    recorder->StopRewind();
    Seconds(1.5);
    DriveInto(slowmo);
    Seconds(1);
    resets->ResetCheckPoint();
    Drive(0.7f, 0.2f);
    Seconds(2);
    return {CarPos(), CarRot(), car->rb->velocity(), recorder->buffer().Size(), resets->resetTries};
  }
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(Determinism, TheSameDriveTwiceEndsInTheSameVehicleStateBitForBit) {
  Outcome first, second;
  {
    OneRun run;
    first = run.Play();
  }
  {
    OneRun run;
    second = run.Play();
  }
  EXPECT_TRUE(SameBits(first.position, second.position));
  EXPECT_TRUE(SameBits(first.rotation, second.rotation));
  EXPECT_TRUE(SameBits(first.velocity, second.velocity));
  EXPECT_EQ(first.poses, second.poses);
  EXPECT_EQ(first.resetTries, 14);
  EXPECT_EQ(second.resetTries, 14);
  EXPECT_GT(glm::length(first.velocity), 1.0f) << "the car was not driving at the end";
}

}  // namespace
}  // namespace track
