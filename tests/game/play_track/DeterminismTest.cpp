// The same scripted drive twice in one process ends in exactly the same vehicle state, with
// checkpoints, a rewind, a reset and slow motion along the way.

#include "DriveOutcome.h"
#include "TrackScene.h"

namespace track {
namespace {

class OneRun : public TrackScene {
 public:
  OneRun() { withGameManger = true; }
  void TestBody() override {}

  DriveOutcome Play() {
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

TEST(Determinism, TheSameDriveTwiceEndsInTheSameVehicleStateBitForBit) {
  DriveOutcome first, second;
  {
    OneRun run;
    first = run.Play();
  }
  {
    OneRun run;
    second = run.Play();
  }
  ExpectSameDrive(first, second);
}

}  // namespace
}  // namespace track
