#include "app/sim/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "app/boot/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/SceneLoader.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky {

namespace {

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

std::string CourseName(int level) { return Numbered("courses", "course", level); }
std::string VehicleName(int vehicle) { return Numbered("vehicles", "vehicle", vehicle); }

AutoplayResult RunAutoplay(const AutoplayOptions& opt, std::ostream& out) {
  AutoplayResult result;
  auto fail = [&](const std::string& why) {
    result.failure = why;
    if (!opt.quiet) out << "FAILED: " << why << "\n";
    return result;
  };
  RegisterAllTypes();
  Registry::Get().ResetStatics();

  std::string error;
  const std::string course = CourseName(opt.level), vehicle = VehicleName(opt.vehicle);
  const std::string templ = TemplateName(opt.contentRoot / (vehicle + ".json"), error);
  if (templ.empty()) return fail(error);
  Json scene = {{"objects", Json::array({{{"include", course}}, {{"include", vehicle}},
                                         {{"template", templ}, {"name", "PlayerCar"}}})}};

  PhysicsModule physics;  // outlives the engine's objects
  std::vector<std::string> log;
  SceneLoader loader(opt.contentRoot);
  Engine engine;
  engine.logSink = [&](const std::string& line) { log.push_back(line); };
  engine.AddModule(&physics);
  engine.SetBuildList({{"Autoplay", course}});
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
  if (std::string why = line->Problem(); !why.empty()) return fail(course + ": " + why);
  VehicleController* car = VehicleController::activePlayer.Get();
  if (!car || !car->dynamics()) {
    std::string why = vehicle + ": the vehicle did not come up";
    for (auto& l : log) why += "\n  " + l;
    return fail(why);
  }

  // At the start point, facing along the line.
  Vec3 dir = line->WorldWaypoint(1) - line->WorldWaypoint(0);
  dir.y = 0;
  const Quat facing = glm::length(dir) > 1e-3f ? LookRotation(glm::normalize(dir)) : Quat(1, 0, 0, 0);
  car->Teleport(line->WorldStart(), facing);
  car->EnableAutopilot(*line);

  std::vector<Ref<GameObject>> checkpoints;
  for (auto& p : line->checkpoints) checkpoints.emplace_back(line->Resolve(p));
  std::vector<Ref<GameObject>> obstacles;
  for (auto& p : line->obstacles) obstacles.emplace_back(line->Resolve(p));
  Ref<GameObject> finish(line->Resolve(line->finish));
  result.checkpointCount = int(checkpoints.size());
  std::vector<bool> reached(checkpoints.size(), false);
  bool atFinish = false;
  const Collider* carCollider = car->gameObject()->GetComponent<Collider>();

  int64_t steps = 0;
  auto now = [&] { return double(steps) * double(Engine::kFixedStepNs) * 1e-9; };
  auto mark = [&](GameObject* hit) {
    for (size_t i = 0; i < checkpoints.size(); ++i)
      if (checkpoints[i].Get() == hit && !reached[i]) {
        reached[i] = true;
        ++result.checkpoints;
        if (!opt.quiet) out << "checkpoint " << (i + 1) << "/" << checkpoints.size() << " at " << Seconds(now()) << "\n";
      }
    for (size_t i = 0; i < obstacles.size(); ++i)
      if (obstacles[i].Get() == hit && !opt.quiet) out << "note: touched obstacle " << (i + 1) << " (" << hit->GetName() << ") at " << Seconds(now()) << "\n";
    if (hit == finish.Get()) atFinish = true;
  };
  physics.onTriggerEntry = [&](Collider& trigger, Collider& other) {
    if (&other == carCollider) mark(trigger.gameObject());
  };
  // Falling below every waypoint by this much is off the course.
  float lowest = line->WorldStart().y;
  for (size_t i = 0; i < line->waypoints.size(); ++i) lowest = std::min(lowest, line->WorldWaypoint(i).y);
  const float killY = lowest - 15.0f;

  const int64_t limit = int64_t(std::ceil(double(line->timeBudget) / 0.02));
  for (; steps < limit && !atFinish;) {
    engine.Tick(Engine::kFixedStepNs);
    ++steps;
    const Vec3 p = car->transform()->position();
    // Counted also when the car sits inside a volume it never "entered" (started in it).
    for (size_t i = 0; i < checkpoints.size(); ++i)
      if (GameObject* g = checkpoints[i].Get(); g && !reached[i])
        if (Collider* c = g->GetComponent<Collider>(); c && c->ContainsPoint(p)) mark(g);
    if (GameObject* g = finish.Get())
      if (Collider* c = g->GetComponent<Collider>(); c && c->ContainsPoint(p)) atFinish = true;
    if (p.y < killY) {
      result.simulated = now();
      return fail("fell off the course at " + Seconds(now()) + " near (" + std::to_string(p.x) + ", " +
                  std::to_string(p.y) + ", " + std::to_string(p.z) + "), after waypoint " +
                  std::to_string(car->autopilot()->Segment()));
    }
  }
  result.simulated = now();
  if (!atFinish) {
    const Vec3 p = car->transform()->position();
    return fail("no finish within the time budget of " + Seconds(line->timeBudget) + "; stopped near (" +
                std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "), after waypoint " +
                std::to_string(car->autopilot()->Segment()));
  }
  result.finished = true;
  result.finishTime = now();
  if (!opt.quiet)
    out << "finish at " << Seconds(result.finishTime) << " (budget " << Seconds(line->timeBudget) << "), checkpoints "
        << result.checkpoints << "/" << result.checkpointCount << "\n";
  return result;
}

}  // namespace sky
