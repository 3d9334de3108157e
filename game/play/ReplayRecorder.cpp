/*
 * Turns a driven level into a ReplayRun, or drives a ReplayRun again; whether pending holds a run
 * at Awake decides which, for the component's whole life. When recording, FixedUpdate collects the
 * steps, Update closes the frame with its length and step count, and Scope notes the operations in
 * between. When playing, the same three lists are walked by cursors: ApplyEvents in the input
 * phase, TakeStep in FixedUpdate, the frame runs in Update. Pace hands the engine the recorded
 * frame lengths while a run is watched. OnFinished only marks the end; the next Update flushes the
 * last step and saves.
 */
#include "ReplayRecorder.h"

#include <algorithm>
#include <cstring>

#include "engine/app/DebugLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/core/Value.h"
#include "engine/runtime/App.h"
#include "game/play/BestTimes.h"
#include "game/play/GameManger.h"
#include "game/play/LevelManager.h"
#include "game/play/ReplayFile.h"
#include "game/play/ResetMechanic.h"
#include "game/play/RewindManager.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

sky::Ref<ReplayRecorder> ReplayRecorder::Agent;
std::optional<ReplayRun> ReplayRecorder::pending;
std::function<void(ReplayAction)> ReplayRecorder::harnessAction;
bool ReplayRecorder::paced = false;
int ReplayRecorder::depth_ = 0;

// Three independent cursors into the run. frameRun and stepRun index the run-length lists, and
// frameInRun and stepInRun count how much of the current entry is used up. Nothing ties steps to
// frames here; Update compares the step counts instead.
struct ReplayRecorder::Playback {
  ReplayRun run;
  size_t frameRun = 0, stepRun = 0, event = 0;
  uint32_t frameInRun = 0, stepInRun = 0;
};

// The recorded operations are called where the player's taps and the ads' callbacks are: in the
// input phase of their frame, before its time and steps.
class ReplayRecorder::ActionModule : public sky::EngineModule {
 public:
  explicit ActionModule(ReplayRecorder& r) : owner_(&r) {}
  void OnInputPhase() override {
    if (ReplayRecorder* r = owner_.Get()) r->ApplyEvents();
  }

 private:
  sky::Ref<ReplayRecorder> owner_;
};

namespace {

// FNV-1a over raw bytes, carried on from h. Order matters, but how the data is cut into calls does
// not, which is what lets HashSink pass text on in pieces of any size.
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
}

// The closing zero byte keeps neighbours apart: "ab" then "c" hashes differently from "a" then
// "bc".
void Mix(uint64_t& h, const std::string& s) {
  Mix(h, s.data(), s.size());
  Mix(h, "\0", 1);
}

// The text of each field value goes through the hash piece by piece, never made into a string:
// the course's every field is hashed on each level's first frame.
struct HashSink : sky::TextSink {
  explicit HashSink(uint64_t& hash) : h(hash) {}
  void Put(const char* text, size_t size) override { Mix(h, text, size); }
  uint64_t& h;
};

// Walks depth first in stored order, so reordering components, fields or children changes the
// hash. So does adding a reflected field or changing how FormatValueTo prints a value: replays
// recorded before such a change are then refused, even under the same version string.
void HashObject(uint64_t& h, const sky::GameObject& go) {
  Mix(h, go.GetName());
  Mix(h, go.activeSelf() ? "1" : "0");
  const sky::Registry& reg = sky::Registry::Get();
  for (const auto& c : go.components()) {
    const sky::TypeInfo* type = reg.TypeOf(*c);
    // A component whose type is not registered adds nothing to the hash.
    if (!type) continue;
    Mix(h, type->name);
    for (const sky::FieldInfo& f : type->fields) {
      Mix(h, f.name);
      HashSink sink(h);
      sky::FormatValueTo(f.get(c.get()), sink);
      Mix(h, "\0", 1);
    }
  }
  for (const auto& child : go.children()) HashObject(h, *child);
}

sky::VehicleController* Car() { return sky::VehicleController::activePlayer.Get(); }

ReplayPose PoseOf(const sky::GameObject& go) { return {go.transform()->position(), go.transform()->rotation()}; }

}  // namespace

// Defined here, not in the header, because the unique_ptr members need Playback and ActionModule
// to be complete types.
ReplayRecorder::ReplayRecorder() = default;
ReplayRecorder::~ReplayRecorder() = default;

const ReplayRun* ReplayRecorder::played() const { return play_ ? &play_->run : nullptr; }
// Also true for a run that Start refused, since it moves frameRun to the end; false while
// recording.
bool ReplayRecorder::playedOut() const { return play_ && play_->frameRun >= play_->run.frames.size(); }

uint64_t ReplayRecorder::HashContent(const sky::GameObject* course, const sky::GameObject* car) {
  uint64_t h = 0xcbf29ce484222325ull;
  Mix(h, course ? "course" : "no course");
  if (course) HashObject(h, *course);
  Mix(h, car ? "car" : "no car");
  if (car) HashObject(h, *car);
  return h;
}

// If one scoped operation calls another, depth_ goes 0, 1, 2 and only the outer one is noted.
// Playing the outer one calls the inner one again, so noting both would run it twice. The depth is
// counted even when nothing is recording, which keeps it balanced.
ReplayRecorder::Scope::Scope(ReplayAction a) {
  if (depth_++ == 0)
    if (ReplayRecorder* r = Agent.Get()) r->Note(a);
}

ReplayRecorder::Scope::~Scope() { --depth_; }

void ReplayRecorder::Note(ReplayAction a) {
  // Called by the simulation itself it happens again on its own when the run is played.
  if (!recording_ || finished_ || sky::Engine::Get().InFixedStep()) return;
  // frame_ counts the frames already closed by Update, so it is also the 0-based index of the
  // frame about to run: after three frames an operation is noted for frame 3.
  rec_.events.push_back({uint32_t(frame_), a});
}

void ReplayRecorder::Awake() {
  Agent = this;
  depth_ = 0;
  sky::Engine& e = sky::Engine::Get();
  if (pending) {
    play_ = std::make_unique<Playback>();
    // Moving out of an optional leaves it engaged, so pending needs its own reset below, or the
    // next level scene would play a run again.
    play_->run = std::move(*pending);
    playingBack_ = true;
    pending.reset();
    // Where the recorded run's first frame started: the same leftover step time, the same speed.
    e.timeScale = play_->run.startTimeScale;
    e.SetAccumulatorNs(play_->run.startAccumulatorNs);
    module_ = std::make_unique<ActionModule>(*this);
    e.AddModule(module_.get());
    if (paced) {
      pacing_ = true;
      // Holds a Ref and not a bare this, because the engine keeps the function beyond this call;
      // with the recorder gone it answers with no frame.
      e.frameSource = [self = sky::Ref<ReplayRecorder>(this)](int64_t measured, int index) -> std::optional<int64_t> {
        ReplayRecorder* r = self.Get();
        return r ? r->Pace(measured, index) : std::nullopt;
      };
    }
    return;
  }
  // Read at wake-up, before the first step can use up the accumulator; playback puts the same two
  // values back at the same point.
  rec_.startAccumulatorNs = e.AccumulatorNs();
  rec_.startTimeScale = e.timeScale;
}

// The content hash is taken in both modes: a recording stores it, and a playback compares it with
// the stored one. Without a car nothing is recorded and recording_ stays false.
void ReplayRecorder::Start() {
  sky::VehicleController* car = Car();
  if (car) rewind_ = car->gameObject()->GetComponent<RewindManager>();
  const sky::RacingLine* line = sky::Engine::Get().FindObjectOfType<sky::RacingLine>();
  contentHash_ = HashContent(line ? line->gameObject() : nullptr, car ? car->gameObject() : nullptr);
  if (play_) {
    if (std::string why = replay::Mismatch(play_->run, replay::GameVersion(), contentHash_); !why.empty()) {
      // ReplayViewer::Start cuts the seven characters of "replay " off again with substr(7), so
      // the prefix and that number must change together.
      divergence_ = "replay " + why;
      sky::Debug::Log(divergence_);
      // Nothing more of it runs: every frame counts as played.
      play_->frameRun = play_->run.frames.size();
    }
    return;
  }
  if (!car) return;
  rec_.gameVersion = replay::GameVersion();
  rec_.contentHash = contentHash_;
  rec_.origin = origin;
  if (LevelManager* lm = LevelManager::instance.Get()) {
    rec_.level = lm->currentLevel;
    rec_.vehicle = lm->currentVehicle;
    // The cast turns a negative level into a huge index, so this one comparison refuses both ends
    // of the range.
    if (size_t(lm->currentLevel) < lm->mLevels.size())
      if (sky::GameObject* c = lm->mLevels[size_t(lm->currentLevel)].Get()) rec_.course = c->GetName();
    if (size_t(lm->currentVehicle) < lm->mVehicles.size())
      if (sky::GameObject* v = lm->mVehicles[size_t(lm->currentVehicle)].Get()) rec_.vehicleName = v->GetName();
  } else if (line) {
    rec_.course = line->gameObject()->GetName();
    rec_.vehicleName = car->gameObject()->GetName();
  }
  recording_ = true;
}

// Recorded frames as real time allows them (scaled by the speed), a few a frame at most; many
// while hurrying to a frame. A front-end frame with none due runs a frame of no time, which moves
// nothing the run depends on, so the cameras still answer while the run stands.
std::optional<int64_t> ReplayRecorder::Pace(int64_t measuredNs, int index) {
  // index 0 opens a new real frame, and higher ones ask for more recorded frames within it. At
  // double speed a real frame of 16 ms adds 32 ms to the budget; with recorded frames of 10 ms
  // three run and 2 ms carry over. The 250 ms cap keeps a long stall from being followed by a long
  // burst. The budget does not grow while paused or hurrying, so neither is caught up on later.
  constexpr int kMostPerFrame = 12, kMostHurried = 600;
  constexpr int64_t kMostBehindNs = 250'000'000;
  if (index == 0) {
    realNs_ = measuredNs;
    ++realTicks_;
    if (!paused && seekFrame < 0) budgetNs_ = std::min(budgetNs_ + int64_t(double(measuredNs) * speed), kMostBehindNs);
  }
  hold_ = false;
  const std::optional<int64_t> next = NextFrameNs();
  if (next && seekFrame >= 0) {
    // Hurried frames ignore the budget. At index 600 the call falls through to nullopt, which lets
    // the front end draw before the hurry goes on.
    if (frame_ < seekFrame && index < kMostHurried) return next;
    if (frame_ >= seekFrame) seekFrame = -1;
  }
  if (next && !paused && seekFrame < 0 && index < kMostPerFrame && *next <= budgetNs_) {
    budgetNs_ -= *next;
    return next;
  }
  if (index > 0) return std::nullopt;
  // Tells Update and ApplyEvents to leave the cursors alone; a counted zero-length frame would
  // shift the later ones against the recording.
  hold_ = true;
  return int64_t(0);
}

void ReplayRecorder::FixedUpdate() {
  ++frameSteps_;
  if (play_) {
    const ReplayStep s = TakeStep();
    // Has to come before the car's own step, which relies on this component standing earlier in
    // the scene.
    if (sky::VehicleController* car = Car()) car->SetScriptedInput({s.throttle, s.steer, s.brake, s.handbrake});
    if (RewindManager* rw = rewind_.Get()) rw->isRewinding = s.rewinding;
    return;
  }
  if (!recording_) return;
  // The car decides its input in its own step, after this one: each step stores the one before.
  if (steps_ > 0)
    if (sky::VehicleController* car = Car()) {
      // LastInput and pendingRewind_ both belong to the previous step, so they are stored as a
      // pair. After the third call the list holds two steps, and FlushLastStep adds the third.
      const sky::VehicleInput& in = car->LastInput();
      replay::AddStep(rec_.steps, {in.throttle, in.steer, in.brake, in.handbrake, pendingRewind_});
    }
  RewindManager* rw = rewind_.Get();
  pendingRewind_ = rw && rw->isRewinding;
  ++steps_;
}

// Closes the frame whose steps have just run. Playing checks the step count and moves the frame
// cursor; recording appends the frame.
void ReplayRecorder::Update() {
  if (play_) {
    if (hold_) return;
    if (play_->frameRun < play_->run.frames.size()) {
      const ReplayFrameRun& f = play_->run.frames[play_->frameRun];
      // Only the first difference is kept, as later ones would mostly follow from it. Playback
      // goes on regardless.
      if (frameSteps_ != f.steps && divergence_.empty()) {
        divergence_ = "frame " + std::to_string(frame_) + " took " + std::to_string(frameSteps_) +
                      " physics steps, the recording " + std::to_string(f.steps);
        sky::Debug::Log("Replay left its recording: " + divergence_);
      }
      if (++play_->frameInRun >= f.count) {
        ++play_->frameRun;
        play_->frameInRun = 0;
      }
    }
    ++frame_;
    frameSteps_ = 0;
    return;
  }
  if (!recording_) return;
  replay::AddFrame(rec_.frames, sky::Engine::Get().UnscaledDeltaNs(), frameSteps_);
  ++frame_;
  frameSteps_ = 0;
  // Past what a replay may hold (ten hours) the run is not kept: its file would be refused.
  if (!finished_ && (uint64_t(frame_) >= replay::kMaxFrames - 1 || uint64_t(steps_) >= replay::kMaxSteps - 64 ||
                     rec_.events.size() >= replay::kMaxEvents)) {
    // From here on FixedUpdate, Note and Update return early. OnFinished still keeps the time and
    // pose for its readers but never sets finished_, so nothing is saved.
    recording_ = false;
    sky::Debug::Log("Replay: this run is too long to keep as a replay");
  }
  // Saving waits for this point, and is not done in OnFinished, so that the frame just appended
  // and its last step are part of the file.
  if (finished_ && !saved_) {
    FlushLastStep();
    saved_ = true;
    if (recordRuns && origin == ReplayOrigin::Level) Save();
  }
}

// Clears recording_ first, so a second call adds nothing; both Update and TakeRecording may come
// here.
void ReplayRecorder::FlushLastStep() {
  if (!recording_) return;
  recording_ = false;
  if (steps_ == 0) return;
  if (sky::VehicleController* car = Car()) {
    const sky::VehicleInput& in = car->LastInput();
    replay::AddStep(rec_.steps, {in.throttle, in.steer, in.brake, in.handbrake, pendingRewind_});
  }
}

// Ends the recording for good; calling it again returns the same run.
const ReplayRun& ReplayRecorder::TakeRecording() {
  FlushLastStep();
  return rec_;
}

// Only Update moves the cursor, so repeated calls within a frame give the same length.
std::optional<int64_t> ReplayRecorder::NextFrameNs() const {
  if (!play_ || play_->frameRun >= play_->run.frames.size()) return std::nullopt;
  return play_->run.frames[play_->frameRun].dtNs;
}

ReplayStep ReplayRecorder::TakeStep() {
  Playback& p = *play_;
  // Past the recorded steps the car gets neutral input: no throttle, steering, brake or handbrake,
  // and no rewind.
  if (p.stepRun >= p.run.steps.size()) return {};
  const ReplayStep s = p.run.steps[p.stepRun].step;
  if (++p.stepInRun >= p.run.steps[p.stepRun].count) {
    ++p.stepRun;
    p.stepInRun = 0;
  }
  return s;
}

void ReplayRecorder::ApplyEvents() {
  if (!play_ || hold_) return;
  auto& events = play_->run.events;
  // Runs all operations due up to this frame, in recorded order. The event cursor moves before the
  // call, so an event is used up even when its controller is missing. play_ is tested on each
  // round because the operations run game code.
  while (play_ && play_->event < events.size() && events[play_->event].frame <= frame_) {
    const ReplayAction a = events[play_->event++].action;
    GameManger* gm = GameManger::Agent.Get();
    switch (a) {
      case ReplayAction::Pause:
        if (gm) gm->OnPause();
        break;
      case ReplayAction::Resume:
        if (gm) gm->OnResume();
        break;
      case ReplayAction::Revert:
        if (gm) gm->RevertTimescale();
        break;
      case ReplayAction::Reset:
        if (ResetMechanic* rm = ResetMechanic::instance.Get()) rm->ResetCheckPoint();
        break;
      case ReplayAction::ExtraResets:
        if (gm) gm->OnGetExtraResets_C();
        break;
      case ReplayAction::ResetToStart:
        if (harnessAction) harnessAction(a);
        break;
    }
  }
}

void ReplayRecorder::OnFinished(double time) {
  // The first finish counts; later calls change nothing.
  if (finishTime_) return;
  finishTime_ = time;
  if (sky::VehicleController* car = Car()) finishPose_ = PoseOf(*car->gameObject());
  if (play_ || !recording_) return;
  finished_ = true;
  rec_.finishTime = time;
  if (finishPose_) rec_.finishPose = *finishPose_;
  // A harness has no app around it: it keeps its recording itself.
  if (origin != ReplayOrigin::Level) return;
  rec_.date = sky::DeviceClock::NowLocalTicks();
  // The level's records have just taken this time: it is the best when the best now reads it.
  const std::string key = BestTimes::BestTimeKey(rec_.level);
  // The stored record is a float, so the double is narrowed before comparing: 63.1 as a double
  // does not equal 63.1 as a float. This relies on the level updating its records before it calls
  // OnFinished.
  best_ = sky::PlayerPrefs::HasKey(key) && sky::PlayerPrefs::GetFloat(key, -1) == float(time);
}

void ReplayRecorder::Save() {
  const std::filesystem::path& dir = sky::Application::persistentDataPath();
  if (dir.empty()) return;
  if (std::string why = replay::SaveRun(dir, rec_.level, rec_, best_); !why.empty()) {
    sky::Debug::Log("Replay not saved: " + why);
    sky::Application::TellPlayer("This run's replay could not be saved (" + why + ")");
  }
}

// The engine holds a plain pointer to the module, so it is taken out before module_ frees it.
// frameSource is cleared only by the recorder that set it, and Agent only while it still names
// this one, so a newer recorder keeps its place.
void ReplayRecorder::OnDestroy() {
  if (module_) sky::Engine::Get().RemoveModule(module_.get());
  if (pacing_) sky::Engine::Get().frameSource = nullptr;
  if (Agent.Get() == this) Agent = nullptr;
}

void ReplayRecorder::reflect(sky::Registry& r) {
  r.type<ReplayRecorder>("ReplayRecorder")
      .field("recordRuns", &ReplayRecorder::recordRuns)
      .field("playingBack", &ReplayRecorder::playingBack_)
      .field("speed", &ReplayRecorder::speed)
      .field("paused", &ReplayRecorder::paused)
      .field("seekFrame", &ReplayRecorder::seekFrame)
      .field("frame", &ReplayRecorder::frame_)
      .field("recording", &ReplayRecorder::recording_);
  sky::RegisterStatic(r, "ReplayRecorder.Agent", &Agent);
  // These statics outlive a recorder, so they get their own reset; a leftover pending would turn
  // the next level into a playback.
  r.AddStaticReset([] {
    pending.reset();
    harnessAction = nullptr;
    paced = false;
    depth_ = 0;
  });
}
