// ReplayRecorder: first in the level scene, so its physics step runs before the car's. Records
// the run as its inputs (the real length of every frame, the car's input and the rewind at every
// physics step, and the operations the player called between frames) and saves it when the
// finish is reached. With a run handed to it before the scene loads it plays that run instead:
// it feeds the recorded input to the car step by step and calls the recorded operations in the
// frames they came in, and notes where the re-driven run finished.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/play/ReplayCodec.h"

namespace sky {
class Registry;
}
class RewindManager;

class ReplayRecorder : public sky::Component {
 public:
  static sky::Ref<ReplayRecorder> Agent;
  // The run the next level scene plays instead of recording one; taken at its wake-up.
  static std::optional<ReplayRun> pending;
  // What a harness does for an action the level's own controllers have no operation for.
  static std::function<void(ReplayAction)> harnessAction;
  // Set for a run watched in a window: the recorder then paces the engine's frames itself.
  static bool paced;

  // Pacing while watched: how fast the recorded frames run against real time, whether they stand
  // still, and a frame to hurry to (as fast as the machine can) before going on.
  float speed = 1;
  bool paused = false;
  int64_t seekFrame = -1;
  // The real length of the front end's last frame (held and hurried frames run in other times).
  int64_t realFrameNs() const { return realNs_; }
  uint64_t realTicks() const { return realTicks_; }

  // A harness without the level's set-up says what it drives, before the first frame.
  void Identify(ReplayOrigin o, int level, int vehicle) {
    origin = o;
    rec_.level = level;
    rec_.vehicle = vehicle;
  }
  ReplayOrigin origin = ReplayOrigin::Level;
  // Off: nothing is recorded (a harness that records no file).
  bool recordRuns = true;

  // Operations that change the run from outside it open one of these: the outermost one, called
  // between frames while recording, is noted for the frame about to run.
  class Scope {
   public:
    explicit Scope(ReplayAction a);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  ReplayRecorder();
  ~ReplayRecorder() override;

  // The finish: `time` is what the level reports for it.
  void OnFinished(double time);

  bool playing() const { return play_ != nullptr; }
  // While playing: the run played, where the frames stand, and where the re-driven run finished.
  const ReplayRun* played() const;
  int64_t frame() const { return frame_; }
  bool playedOut() const;
  // The next frame's recorded length, or nothing once every frame has run.
  std::optional<int64_t> NextFrameNs() const;
  std::optional<double> finishTime() const { return finishTime_; }
  std::optional<ReplayPose> finishPose() const { return finishPose_; }
  // Set when the re-driven run left the recording (a frame took another number of steps).
  const std::string& divergence() const { return divergence_; }
  uint64_t contentHash() const { return contentHash_; }
  // The recording so far, its last step included (for a harness that saves it itself).
  const ReplayRun& TakeRecording();

  // The hash of a course and a car as built: every object's name and every reflected field.
  static uint64_t HashContent(const sky::GameObject* course, const sky::GameObject* car);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;
  static void reflect(sky::Registry& r);

 private:
  struct Playback;
  class ActionModule;
  void Note(ReplayAction a);
  void ApplyEvents();
  ReplayStep TakeStep();
  std::optional<int64_t> Pace(int64_t measuredNs, int index);
  void Save();
  void FlushLastStep();

  ReplayRun rec_;
  std::unique_ptr<Playback> play_;
  std::unique_ptr<ActionModule> module_;
  sky::Ref<RewindManager> rewind_;
  bool recording_ = false, finished_ = false, saved_ = false, best_ = false;
  bool pendingRewind_ = false;
  int64_t frame_ = 0, steps_ = 0;
  uint32_t frameSteps_ = 0;
  uint64_t contentHash_ = 0;
  std::optional<double> finishTime_;
  std::optional<ReplayPose> finishPose_;
  std::string divergence_;
  static int depth_;
  int64_t realNs_ = 0, budgetNs_ = 0;
  uint64_t realTicks_ = 0;
  bool playingBack_ = false;
  bool hold_ = false, pacing_ = false;
};
