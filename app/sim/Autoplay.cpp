/*
 * Drives one car along one course without a window and reports how it went, using the autopilot,
 * simulated key presses or a recorded replay. The scene is put together as JSON, started in a
 * local Engine and then stepped in a loop that ticks, counts checkpoints and tests for the finish.
 * The trigger callback and the loop share flags for crashing and finishing. Statics are reset
 * first, and a replay is made pending before the scene starts. Failures come back as text in the
 * result.
 */
#include "app/sim/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/boot/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/SceneLoader.h"
#include "game/play/GhostFile.h"
#include "game/play/ReplayRecorder.h"
#include "game/play/ResetMechanic.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/KeyPilot.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

namespace {

// Indexes count from 0 but names from 1 with two digits: "courses", "course" and 0 give
// "courses/course01".
std::string Numbered(const char* folder, const char* stem, int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s/%s%02d", folder, stem, index + 1);
  return buf;
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

// The vehicle file holds one template; its name is what the scene instantiates.
std::string TemplateName(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    // The last two arguments make bad JSON throw, which the catch below turns into an error text,
    // and let the file contain comments.
    Json doc = Json::parse(ss.str(), nullptr, true, true);
    const Json& t = doc.at("templates");
    if (!t.is_array() || t.size() != 1 || !t[0].contains("name") || !t[0]["name"].is_string()) {
      error = file.string() + ": templates: needs exactly one named template";
      return {};
    }
    return t[0]["name"].get<std::string>();
  } catch (const Json::exception& e) {
    error = file.string() + ": " + e.what();
    return {};
  }
}

}  // namespace

std::string KeysFigures(int level, const AutoplayResult& r) {
  char buf[160];
  // An unfinished run has no finish time, so the time simulated so far is printed in its place.
  std::snprintf(buf, sizeof buf, "course%02d keys: %s %.2f s, resets %d, checkpoints %d/%d", level + 1,
                r.finished ? "finished" : "not finished", r.finished ? r.finishTime : r.simulated, r.resets,
                r.checkpoints, r.checkpointCount);
  return buf;
}

std::string CourseName(int level) { return Numbered("courses", "course", level); }
std::string VehicleName(int vehicle) { return Numbered("vehicles", "vehicle", vehicle); }

AutoplayResult RunAutoplay(const AutoplayOptions& opt, std::ostream& out) {
  AutoplayResult result;
  // Hands back the result with whatever was counted before the failure, so callers still see
  // checkpoints and resets.
  auto fail = [&](const std::string& why) {
    result.failure = why;
    if (!opt.quiet) out << "FAILED: " << why << "\n";
    return result;
  };
  RegisterAllTypes();
  // Must stay ahead of the assignment to ReplayRecorder::pending below, so that the reset cannot
  // undo it.
  Registry::Get().ResetStatics();

  std::string error;
  // A replay brings its own level and vehicle, which override those in the options.
  const bool playing = opt.replay.has_value();
  const int level = playing ? opt.replay->level : opt.level;
  const int vehicleIndex = playing ? opt.replay->vehicle : opt.vehicle;
  const std::string course = CourseName(level), vehicle = VehicleName(vehicleIndex);
  const std::string templ = TemplateName(opt.contentRoot / (vehicle + ".json"), error);
  if (templ.empty()) return fail(error);
  // The game's reset logic rides along, so checkpoints count only as the game registers them.
  Json scene = {{"objects", Json::array({{{"include", course}},
                                         {{"include", vehicle}},
                                         {{"name", "ResetMechanic"}, {"components", {{{"type", "ResetMechanic"}}}}},
                                         {{"template", templ}, {"name", "PlayerCar"}}})}};
  // First, so its step hands a replayed input to the car before the car's own step reads it.
  if (opt.record || playing)
    scene["objects"].insert(scene["objects"].begin(),
                            Json{{"name", "Replays"}, {"components", {{{"type", "ReplayRecorder"}}}}});
  if (playing) ReplayRecorder::pending = *opt.replay;

  PhysicsModule physics;  // outlives the engine's objects
  std::vector<std::string> log;
  SceneLoader loader(opt.contentRoot);
  // Declared after physics, log and loader so that it is destroyed before them; its log sink and
  // scene builder hold references to the last two.
  Engine engine;
  engine.logSink = [&](const std::string& line) { log.push_back(line); };
  engine.AddModule(&physics);
  engine.SetBuildList({{"Autoplay", course}});
  // Stays false both when the build fails and when the builder is never called, so the check after
  // StartScene covers both.
  bool built = false;
  engine.SetSceneBuilder([&](Engine& e, Scene& s, const SceneEntry&) {
    built = loader.BuildFromText(e, s, scene.dump(), course + " + " + vehicle, &error);
  });
  engine.StartScene(0);
  if (!built) return fail(error);

  // Courses are stored inactive; the game shows the one it plays.
  RacingLine* line = engine.FindObjectOfType<RacingLine>(true);
  if (!line) return fail(course + ": no RacingLine on the course");
  line->gameObject()->SetActive(true);
  // An empty text means the line is usable. Asked before the waypoints and start point are read
  // below.
  if (std::string why = line->Problem(); !why.empty()) return fail(course + ": " + why);
  VehicleController* car = VehicleController::activePlayer.Get();
  if (!car || !car->dynamics()) {
    std::string why = vehicle + ": the vehicle did not come up";
    // The collected log is printed only here, to show why the vehicle is absent.
    for (auto& l : log) why += "\n  " + l;
    return fail(why);
  }

  // At the start point, facing along the line.
  Vec3 dir = line->WorldWaypoint(1) - line->WorldWaypoint(0);
  // Only the heading counts, so a sloping first stretch does not pitch the car.
  dir.y = 0;
  // When the first two waypoints lie almost on top of each other, normalizing would divide by
  // nearly zero, so the identity rotation is used.
  const Quat facing = glm::length(dir) > 1e-3f ? LookRotation(glm::normalize(dir)) : Quat(1, 0, 0, 0);
  car->Teleport(line->WorldStart(), facing);
  ReplayRecorder* recorder = engine.FindObjectOfType<ReplayRecorder>();
  if (recorder) recorder->Identify(ReplayOrigin::Autoplay, level, vehicleIndex);
  // Before any checkpoint the harness itself puts the car back at the start.
  auto resetToStart = [&] {
    // A restart costs one try, so a key run that keeps failing before its first checkpoint ends at
    // the resetTries check in the loop.
    if (ResetMechanic* rm = ResetMechanic::instance.Get()) rm->resetTries -= 1;
    car->Teleport(line->WorldStart(), facing);
  };
  // This static refers to locals of this call, so ClearHarness empties it on every way out, early
  // returns included.
  ReplayRecorder::harnessAction = [&](ReplayAction) { resetToStart(); };
  struct ClearHarness {
    ~ClearHarness() { ReplayRecorder::harnessAction = nullptr; }
  } clearHarness;
  // Filled only for a key-driven run; the code below tests it to tell that mode from the
  // autopilot.
  std::optional<KeyPilot> keys;
  if (playing)
    car->EnableAutopilot(*line);  // not driving (the replay's input comes first): for `where`
  else if (opt.keys)
    keys.emplace(*line, opt.reaction, float(Engine::kFixedStepNs) * 1e-9f);
  else
    car->EnableAutopilot(*line);
  const Autopilot& pilot = keys ? keys->autopilot() : *car->autopilot();

  std::vector<Ref<GameObject>> checkpoints;
  for (auto& p : line->checkpoints) checkpoints.emplace_back(line->Resolve(p));
  std::vector<Ref<GameObject>> obstacles;
  for (auto& p : line->obstacles) obstacles.emplace_back(line->Resolve(p));
  Ref<GameObject> finish(line->Resolve(line->finish));
  result.checkpointCount = int(checkpoints.size());
  std::vector<bool> reached(checkpoints.size(), false);
  bool atFinish = false, crashed = false;
  const Collider* carCollider = car->gameObject()->GetComponent<Collider>();

  int64_t steps = 0;
  // Time comes from the number of steps, not from a clock, so the machine's speed does not affect
  // the figures.
  auto now = [&] { return double(steps) * double(Engine::kFixedStepNs) * 1e-9; };
  physics.onTriggerEntry = [&](Collider& trigger, Collider& other) {
    // Other bodies entering a trigger neither crash nor finish the run.
    if (&other != carCollider) return;
    GameObject* hit = trigger.gameObject();
    for (size_t i = 0; i < obstacles.size(); ++i)
      if (obstacles[i].Get() == hit) {
        // Only a key-driven run acts on this flag; with the autopilot or a replay the touch is
        // just noted.
        crashed = true;
        if (!opt.quiet)
          out << "note: touched obstacle " << (i + 1) << " (" << hit->GetName() << ") at " << Seconds(now()) << "\n";
      }
    if (hit == finish.Get()) atFinish = true;
  };
  // A checkpoint counts once the game's own checkpoint logic has made it the reset point.
  auto countCheckpoint = [&] {
    // Sees only the current reset point, so it has to run after each tick or a checkpoint soon
    // replaced by the next could be missed. The reached flag keeps one that stays current from
    // counting twice.
    ResetMechanic* rm = ResetMechanic::instance.Get();
    Transform* point = rm ? rm->checkPtTransform.Get() : nullptr;
    for (size_t i = 0; i < checkpoints.size(); ++i)
      if (GameObject* g = checkpoints[i].Get(); g && point == g->transform() && !reached[i]) {
        reached[i] = true;
        ++result.checkpoints;
        if (!opt.quiet)
          out << "checkpoint " << (i + 1) << "/" << checkpoints.size() << " at " << Seconds(now()) << "\n";
      }
  };
  // Falling below every waypoint by this much is off the course.
  float lowest = line->WorldStart().y;
  for (size_t i = 0; i < line->waypoints.size(); ++i) lowest = std::min(lowest, line->WorldWaypoint(i).y);
  // With the lowest waypoint at height 2, the car counts as fallen below -13.
  const float killY = lowest - 15.0f;
  auto where = [&] {
    const Vec3 p = car->transform()->position();
    return "near (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           "), after waypoint " + std::to_string(pilot.Segment());
  };

  // Keys are pressed and let go the way the front ends queue them, between two frames.
  DriveKeys held;
  auto press = [&](const DriveKeys& k) {
    Input& input = engine.input();
    auto set = [&](const char* name, bool was, bool is) {
      // Only changes are queued: Up held over two steps gives one press. held must therefore match
      // what the engine was last told, so key events should all go through press.
      if (was != is) input.QueueKey(name, is);
    };
    set("Up", held.up, k.up);
    set("Down", held.down, k.down);
    set("Left", held.left, k.left);
    set("Right", held.right, k.right);
    held = k;
  };

  std::vector<GhostPose> poses;
  auto record = [&] {
    if (!opt.ghostFile.empty()) poses.push_back({car->transform()->position(), car->transform()->rotation()});
  };
  // The starting pose goes in before the first tick, so a run of N steps stores N + 1 poses.
  record();

  // Converts seconds to steps of 0.02 s: a time budget of 60 gives 3000 steps.
  const int64_t budget = int64_t(std::ceil(double(line->timeBudget) / 0.02));
  // A person on keys is slower than the autopilot, and each reset costs a run-up again.
  auto limit = [&] { return keys ? budget * 2 + int64_t(result.resets) * 1500 : budget; };
  auto finishRecording = [&] {
    // Taken even without a recorder, which exists only when recording or replaying.
    result.finishPose = {car->transform()->position(), car->transform()->rotation()};
    if (!recorder) return;
    recorder->OnFinished(now());
    if (opt.record) result.recording = recorder->TakeRecording();
  };
  if (playing) {
    if (!recorder) return fail("the replay recorder did not come up");
    while (!atFinish) {
      // The recording sets each frame's length and, when it has no more frames, ends the loop; no
      // step budget or fall check applies here.
      const std::optional<int64_t> frame = recorder->NextFrameNs();
      if (!frame) break;
      engine.Tick(*frame);
      ++steps;
      countCheckpoint();
      const Vec3 p = car->transform()->position();
      if (GameObject* g = finish.Get())
        if (Collider* c = g->GetComponent<Collider>(); c && c->ContainsPoint(p)) atFinish = true;
    }
    result.simulated = now();
    // Kept even if the finish is reached, so a finished replay can still carry a divergence text.
    result.replayProblem = recorder->divergence();
    // A replay refused at its first frame says so once, as the caller reports it.
    if (!atFinish && !result.replayProblem.empty()) return result;
    if (!atFinish) return fail("the replay ran out after " + Seconds(now()) + " without reaching the finish");
    result.finishTime = now();
    finishRecording();
    result.finished = true;
    if (!opt.quiet)
      out << "finish at " << Seconds(result.finishTime) << ", checkpoints " << result.checkpoints << "/"
          << result.checkpointCount << "\n";
    return result;
  }
  for (; steps < limit() && !atFinish;) {
    // Keys are queued before the tick so that this step already drives with them.
    if (keys) press(keys->Decide(*car->dynamics(), car->steeringRamp()));
    engine.Tick(Engine::kFixedStepNs);
    ++steps;
    record();
    countCheckpoint();
    const Vec3 p = car->transform()->position();
    if (GameObject* g = finish.Get())
      if (Collider* c = g->GetComponent<Collider>(); c && c->ContainsPoint(p)) atFinish = true;
    // Leaves before the crash and fall checks, so a step that both finishes and touches an
    // obstacle counts as a finish.
    if (atFinish) break;
    if (!keys && p.y < killY) {
      result.simulated = now();
      return fail("fell off the course at " + Seconds(now()) + " " + where());
    }
    if (keys && (crashed || p.y < killY)) {
      // What the obstacle pop-up's reset does; with no checkpoint yet the level starts again.
      crashed = false;
      ++result.resets;
      ResetMechanic* rm = ResetMechanic::instance.Get();
      // Tested before resetting, so the run fails once no tries are left.
      if (!rm || rm->resetTries <= 0) {
        result.simulated = now();
        return fail("out of resets at " + Seconds(now()) + " " + where());
      }
      if (rm->checkPtTransform) {
        rm->ResetCheckPoint();
      } else {
        // Lives to the end of this block, so it spans the teleport it notes.
        ReplayRecorder::Scope noted(ReplayAction::ResetToStart);
        resetToStart();
      }
      if (!opt.quiet) out << "reset " << result.resets << " at " << Seconds(now()) << " " << where() << "\n";
      // Lets go of all keys and clears held, then the key pilot is told the new position, since
      // the car has jumped away from where it was driving.
      press({});
      keys->Resync(car->transform()->position());
    }
  }
  if (keys) press({});
  result.simulated = now();
  if (!atFinish) return fail("no finish within " + Seconds(double(limit()) * 0.02) + "; stopped " + where());
  result.finishTime = now();
  // Reaching the finish is not enough: each checkpoint must have been the reset point at some
  // time. The first one missed is named, and no recording or ghost is kept.
  for (size_t i = 0; i < reached.size(); ++i)
    if (!reached[i])
      return fail("finish at " + Seconds(result.finishTime) + " but checkpoint " + std::to_string(i + 1) +
                  " never became the reset point");
  result.finished = true;
  finishRecording();
  if (!opt.ghostFile.empty()) {
    char courseName[32];
    std::snprintf(courseName, sizeof courseName, "Course%02d", opt.level + 1);
    // Save returns an empty text on success. Replays have returned by now, so only driven runs
    // write a ghost.
    if (std::string failed = ghost::Save(opt.ghostFile, {courseName, templ, float(result.finishTime), poses});
        !failed.empty())
      return fail("ghost not saved: " + failed);
  }
  if (!opt.quiet) {
    out << "finish at " << Seconds(result.finishTime) << " (budget " << Seconds(line->timeBudget) << "), checkpoints "
        << result.checkpoints << "/" << result.checkpointCount;
    if (keys) out << ", resets " << result.resets;
    out << "\n";
  }
  return result;
}

}  // namespace sky
