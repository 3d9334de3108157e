// ReplayCodec: a finished run as the inputs that made it. The simulation is deterministic to the
// bit, so the frames the run took (their real length), the few operations the player called
// between them (pause, resume, resets) and the car's input at every physics step are enough to
// drive it again to the same finish and pose. Runs of equal frames and of equal inputs are
// stored once with a count, so a steady run costs a few bytes a second.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// What the player did between two frames that the simulation itself does not reproduce.
enum class ReplayAction : uint8_t {
  Pause = 1,         // GameManger.OnPause
  Resume = 2,        // GameManger.OnResume
  Revert = 3,        // GameManger.RevertTimescale (the crash pop-up's buttons)
  Reset = 4,         // ResetMechanic.ResetCheckPoint
  ExtraResets = 5,   // GameManger.OnGetExtraResets_C (the video's reward arrived)
  ResetToStart = 6,  // the autopilot's own reset before any checkpoint
};
inline constexpr uint8_t kLastReplayAction = 6;
const char* ReplayActionName(ReplayAction a);

// Which harness drove the run: the real level scene, or the runner's bare autopilot scene.
enum class ReplayOrigin : uint8_t { Level = 0, Autoplay = 1 };

// `count` frames in a row of the same real length, each taking `steps` physics steps.
struct ReplayFrameRun {
  uint32_t count = 0;
  int64_t dtNs = 0;
  uint32_t steps = 0;
};

// One physics step's input to the car, and whether the rewind played the car back in it.
struct ReplayStep {
  float throttle = 0, steer = 0, brake = 0;
  bool handbrake = false;
  bool rewinding = false;
  bool operator==(const ReplayStep&) const = default;
};

struct ReplayStepRun {
  uint32_t count = 0;
  ReplayStep step;
};

struct ReplayEvent {
  uint32_t frame = 0;  // 0-based frame of the run, before whose steps it happened
  ReplayAction action = ReplayAction::Pause;
};

struct ReplayPose {
  sky::Vec3 position{0, 0, 0};
  sky::Quat rotation{1, 0, 0, 0};
};

struct ReplayRun {
  std::string gameVersion;
  uint64_t contentHash = 0;
  ReplayOrigin origin = ReplayOrigin::Level;
  int32_t level = 0, vehicle = 0;
  std::string course, vehicleName;  // "Course01", "Vehicle01"
  int64_t startAccumulatorNs = 0;   // the engine's fixed-step leftover at the first frame
  float startTimeScale = 1;
  double finishTime = 0;  // the level timer's (or the autopilot's step clock's) at the finish
  ReplayPose finishPose;
  int64_t date = 0;  // local ticks of the finish (the saved date codec's), 0 when unknown
  std::vector<ReplayFrameRun> frames;
  std::vector<ReplayStepRun> steps;
  std::vector<ReplayEvent> events;

  uint64_t FrameCount() const;
  uint64_t StepCount() const;  // of `steps`
};

struct ReplayDecoded {
  bool ok = false;
  std::string problem;  // why the bytes are not a replay this game can read
  ReplayRun run;
};

namespace replay {

inline constexpr uint32_t kFormatVersion = 1;
// Ten hours: at 240 frames a second, and at the game's 50 steps a second.
inline constexpr uint64_t kMaxFrames = 8'640'000;
inline constexpr uint64_t kMaxSteps = 1'800'000;
inline constexpr uint64_t kMaxEvents = 100'000;
// A frame of at most a third of a second at twice the speed, and what was left over.
inline constexpr uint32_t kMaxStepsPerFrame = 64;
inline constexpr int64_t kMaxFrameNs = 3'600'000'000'000;  // an hour minimised
inline constexpr size_t kMaxName = 64;

std::vector<uint8_t> Encode(const ReplayRun& run);
// Never throws, never allocates more than the bytes can hold: anything short, foreign, of
// another format, damaged or claiming impossible counts is refused with a reason.
ReplayDecoded Decode(std::span<const uint8_t> bytes);

// Appends to run-length lists, merging with the last run where equal.
void AddFrame(std::vector<ReplayFrameRun>& runs, int64_t dtNs, uint32_t steps);
void AddStep(std::vector<ReplayStepRun>& runs, const ReplayStep& step);

}  // namespace replay
