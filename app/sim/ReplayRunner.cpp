/*
 * Drives a recorded run again and compares its finish with the recorded one. RunReplayFile loads
 * the file, prints what it holds and hands the run to ReplayRecorded, which turns away a run that
 * does not match this build and otherwise sends it to RunAutoplay or ReplayLevel, depending on
 * where it was recorded. Both paths fill the same outcome, and the bitwise comparison is made
 * once, at the end. ReplayLevel hands its level, vehicle and run to the game through static
 * fields, so these must be set before the launch.
 */
#include "app/sim/ReplayRunner.h"

#include <cstring>
#include <ostream>

#include "app/boot/GameApp.h"
#include "app/sim/Autoplay.h"
#include "engine/app/Services.h"
#include "engine/core/Reflection.h"
#include "engine/core/Value.h"
#include "engine/prefs/PrefStore.h"
#include "game/play/ReplayFile.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/ResetMechanic.h"
#include "game/play/TimerController.h"
#include "game/state/GameData.h"
#include "platform/vehicle/RacingLine.h"

namespace sky {

namespace {

// The fourteen floats are copied out so that only their bits are compared, not any padding. Unlike
// ==, this tells 0.0 from -0.0 and takes a NaN as equal to the same NaN.
bool SameBits(const ReplayPose& a, const ReplayPose& b) {
  const float x[7] = {a.position.x, a.position.y, a.position.z, a.rotation.w, a.rotation.x, a.rotation.y, a.rotation.z};
  const float y[7] = {b.position.x, b.position.y, b.position.z, b.rotation.w, b.rotation.x, b.rotation.y, b.rotation.z};
  return std::memcmp(x, y, sizeof x) == 0;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

// The real level scene, launched on its own with the run's level and vehicle, as the game's
// level scene started for the recording; nothing is saved (memory store, no data folder).
ReplayOutcome ReplayLevel(const ReplayRun& run, const std::filesystem::path& contentRoot, std::ostream& out) {
  ReplayOutcome o;
  RegisterAllTypes();
  // Comes before the static fields are set below, so the reset cannot undo them.
  Registry::Get().ResetStatics();
  Services services = MakeSimServices();
  services.userDataDir.clear();
  std::unique_ptr<PrefStore> prefs = MakeMemoryPrefStore();
  GameData::CurrentLevel = run.level;
  GameData::CurrentVehicle = run.vehicle;
  // Must be in place before Launch: right after it the recorder has to exist and be playing
  // already.
  ReplayRecorder::pending = run;
  GameApp app(services, *prefs, contentRoot);
  app.Launch(2);
  ReplayRecorder* rec = ReplayRecorder::Agent.Get();
  if (!rec || !rec->playing()) {
    o.problem = "the level scene did not come up to play it";
    return o;
  }
  std::vector<Ref<GameObject>> checkpoints;
  // Without a racing line the list stays empty and the run plays on with no checkpoint lines.
  if (const RacingLine* line = app.engine().FindObjectOfType<RacingLine>())
    for (const std::string& p : line->checkpoints) checkpoints.emplace_back(line->Resolve(p));
  std::vector<bool> reached(checkpoints.size(), false);
  // The recorder, not the clock, says how long each frame lasts, and the loop ends when it has no
  // frame left.
  while (std::optional<int64_t> ns = rec->NextFrameNs()) {
    app.Tick(*ns);
    ResetMechanic* rm = ResetMechanic::instance.Get();
    const Transform* point = rm ? rm->checkPtTransform.Get() : nullptr;
    // A checkpoint counts as reached once the reset point is its transform. The flag keeps it from
    // being printed again on later frames: the first of three prints once, as "checkpoint 1/3 at
    // 12.30 s".
    for (size_t i = 0; i < checkpoints.size(); ++i)
      if (GameObject* g = checkpoints[i].Get(); g && point == g->transform() && !reached[i]) {
        reached[i] = true;
        const TimerController* t = TimerController::Agent.Get();
        out << "checkpoint " << (i + 1) << "/" << checkpoints.size() << " at " << Seconds(t ? t->mTimer : 0) << "\n";
      }
    // Fetched anew because the tick may have taken the recorder away. Without one the loop stops
    // and the outcome stays unfinished.
    rec = ReplayRecorder::Agent.Get();
    if (!rec) break;
  }
  if (rec) {
    o.problem = rec->divergence();
    if (rec->finishTime()) {
      o.finished = true;
      o.finishTime = *rec->finishTime();
      if (rec->finishPose()) o.finishPose = *rec->finishPose();
    }
  }
  app.Quit();
  return o;
}

}  // namespace

std::string FormatPose(const ReplayPose& p) {
  return FormatFloat32(p.position.x) + "," + FormatFloat32(p.position.y) + "," + FormatFloat32(p.position.z) + " " +
         FormatFloat32(p.rotation.w) + "," + FormatFloat32(p.rotation.x) + "," + FormatFloat32(p.rotation.y) + "," +
         FormatFloat32(p.rotation.z);
}

ReplayOutcome ReplayRecorded(const ReplayRun& run, const std::filesystem::path& contentRoot, std::ostream& out) {
  ReplayOutcome o;
  // The run's own content hash is passed in, so content is not judged here but at the first frame,
  // as handled below.
  if (std::string why = replay::Mismatch(run, replay::GameVersion(), run.contentHash); !why.empty()) {
    o.refused = true;
    o.problem = why;
    return o;
  }
  if (run.origin == ReplayOrigin::Autoplay) {
    AutoplayOptions ao;
    ao.contentRoot = contentRoot;
    ao.replay = run;
    const AutoplayResult r = RunAutoplay(ao, out);
    o.finished = r.finished;
    o.finishTime = r.finishTime;
    o.finishPose = r.finishPose;
    // What went wrong with the replay itself comes before the autopilot's general failure.
    o.problem = r.replayProblem.empty() ? r.failure : r.replayProblem;
  } else {
    o = ReplayLevel(run, contentRoot, out);
  }
  // A content hash that differs ends the run at its first frame, saying so.
  if (o.problem.rfind("replay recorded on other content", 0) == 0) {
    // Cuts the leading "replay " (7 characters), since RunReplayFile prints its own "replay FILE
    // refused: " in front.
    o.refused = true;
    o.problem = o.problem.substr(7);
  }
  // The finish is required first, so the default time and pose of an unfinished run can never pass
  // as a match.
  o.same = o.finished && SameBits(o.finishTime, run.finishTime) && SameBits(o.finishPose, run.finishPose);
  return o;
}

int RunReplayFile(const std::filesystem::path& file, const std::filesystem::path& contentRoot, std::ostream& out) {
  replay::Loaded loaded = replay::Load(file);
  if (!loaded.run) {
    out << "replay " << file.string() << " refused: " << loaded.problem << "\n";
    return 2;
  }
  const ReplayRun& run = *loaded.run;
  out << "replay of " << CourseName(run.level) << " with " << VehicleName(run.vehicle) << " ("
      << (run.origin == ReplayOrigin::Autoplay ? "autoplay" : "level") << ", game version " << run.gameVersion << ", "
      << run.FrameCount() << " frames, " << run.StepCount() << " physics steps, " << run.events.size() << " actions)"
      << std::endl;
  const ReplayOutcome o = ReplayRecorded(run, contentRoot, out);
  if (o.refused) {
    out << "replay " << file.string() << " refused: " << o.problem << "\n";
    return 2;
  }
  // A problem short of a refusal is only a note: the exit status still depends on the finish and
  // the bits.
  if (!o.problem.empty()) out << "note: " << o.problem << "\n";
  if (!o.finished) {
    out << "FAILED: the replay did not reach the finish (recorded at " << FormatFloat64(run.finishTime) << " s)\n";
    return 1;
  }
  out << "finish time " << FormatFloat64(o.finishTime) << " s, pose " << FormatPose(o.finishPose) << "\n";
  if (o.same) {
    out << "same as recorded, to the bit\n";
    return 0;
  }
  out << "FAILED: recorded finish time " << FormatFloat64(run.finishTime) << " s, pose " << FormatPose(run.finishPose)
      << "\n";
  return 1;
}

}  // namespace sky
