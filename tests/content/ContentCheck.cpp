#include "ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "app/boot/GameApp.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/PhysicsComponents.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

namespace sky::content {

namespace {

// One fixed step, so a single Tick with it advances the physics by one step.
constexpr int64_t kFrameNs = Engine::kFixedStepNs;

// Visits obj itself first, then its descendants depth first. Active state isn't tested, which
// matters because a course root is inactive during the first walk.
void Walk(GameObject& obj, const std::function<void(GameObject&)>& f) {
  f(obj);
  for (auto& ch : obj.children()) Walk(*ch, f);
}

// Matches derived types too, so asking for Collider also yields box and mesh colliders. The
// pointers stay owned by the object.
template <class T>
std::vector<T*> All(GameObject& obj) {
  std::vector<T*> out;
  for (auto& c : obj.components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// Path below the course root, for messages.
std::string Below(const GameObject& root, const GameObject& obj) {
  // obj must lie under root. A root path of 8 characters is cut at index 9, past the separator;
  // the root itself has nothing below it and keeps its full path.
  std::string full = obj.Path(), base = root.Path();
  return full.size() > base.size() ? full.substr(base.size() + 1) : full;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Where a kicker throws the car: the high edge of a ramp that rises the way the course runs, with
// nothing to drive on just past it.
struct Lip {
  Vec3 point;    // car centre over the middle of the edge
  Vec3 forward;  // level heading of the flight
  float angle;   // radians, the ramp's slope
  float speed;   // m/s the racing line asks for there
  std::string name;
};

// Filters the solid ramp colliders down to those that launch a car: they must head along the
// course and have open air past the edge. It raycasts, so the course must already be active and
// ticked.
std::vector<Lip> FindLips(LoadedContent& c, GameObject& root, const RacingLine& line, float carHeight) {
  std::vector<Lip> lips;
  Walk(root, [&](GameObject& o) {
    for (MeshCollider* mc : All<MeshCollider>(o)) {
      if (mc->shape != "ramp" || mc->isTrigger || mc->size.z <= 0) continue;
      const Transform& t = *o.transform();
      // The high edge is taken at full height on the local +z end; TransformPoint carries it into
      // the world with the ramp's rotation.
      const Vec3 edge = t.TransformPoint(Vec3(0, mc->size.y, mc->size.z / 2));
      Vec3 fwd = t.forward();
      fwd.y = 0;
      // A ramp that points straight up or down has no level heading, and normalizing a zero vector
      // would give NaN.
      if (glm::length(fwd) < 1e-3f) continue;
      fwd = glm::normalize(fwd);
      // The line's nearest waypoint tells the course direction and the speed there.
      size_t best = 0;
      for (size_t i = 1; i < line.waypoints.size(); ++i)
        if (glm::length(line.WorldWaypoint(i) - edge) < glm::length(line.WorldWaypoint(best) - edge)) best = i;
      // The direction is taken across both neighbours of the nearest waypoint. At either end of
      // the line the missing neighbour is replaced by the waypoint itself, so index 0 uses points
      // 0 and 1.
      const size_t a = best > 0 ? best - 1 : 0, b = std::min(best + 1, line.waypoints.size() - 1);
      Vec3 along = line.WorldWaypoint(b) - line.WorldWaypoint(a);
      along.y = 0;
      // A dot product of 0.5 is 60 degrees: a ramp turned further than that from the course
      // direction is not a kicker.
      if (glm::length(along) < 1e-3f || glm::dot(glm::normalize(along), fwd) < 0.5f) continue;  // a landing face
      // The probe stands 1.5 m past the edge and reaches from 0.5 m above it to 1 m below, so a
      // deck that continues at about edge height is found while a real drop is not.
      const Vec3 beyond = edge + fwd * 1.5f;
      if (c.physics().Raycast(beyond + Vec3(0, 0.5f, 0), beyond - Vec3(0, 1.0f, 0))) continue;  // runs on into a deck
      // Speeds may be fewer than waypoints; a waypoint without one counts as 0.
      const float speed = best < line.speeds.size() ? line.speeds[best] : 0.0f;
      // The point is raised by the car height because flights follow the car's centre. A ramp 2 m
      // high and 8 m long gives an angle of about 0.245 radians, or 14 degrees.
      lips.push_back({edge + Vec3(0, carHeight, 0), fwd, std::atan2(mc->size.y, mc->size.z), speed, Below(root, o)});
    }
  });
  return lips;
}

// One flight of a car centre from a lip, integrated until it meets anything solid; calls `at`
// with each point. The reference car's drag (k per metre) slows the slower launches.
template <class F>
void Fly(LoadedContent& c, const Lip& lip, float speed, float angle, float k, F&& at) {
  constexpr float dt = 1.0f / 240.0f;
  Vec3 p = lip.point;
  Vec3 v = lip.forward * (speed * std::cos(angle)) + Vec3(0, speed * std::sin(angle), 0);
  for (float t = 0; t < 12.0f && p.y > lip.point.y - 60.0f; t += dt) {
    const float sp = glm::length(v);
    // Drag grows with the square of the speed: at 40 m/s and k = 0.35 / 1200 it slows the car by
    // about 0.47 m/s each second. Velocity is updated before position, so each step already moves
    // with the new speed.
    v += (Vec3(0, -9.81f, 0) - v * (k * sp)) * dt;
    const Vec3 next = p + v * dt;
    // The first 0.05 s go untested, so the ramp the car is just leaving can't end its flight.
    if (t > 0.05f && c.physics().Raycast(p, next)) return;
    p = next;
    at(p);
  }
}

}  // namespace

CarLimits ReadCarLimits(const std::filesystem::path& contentRoot) {
  CarLimits out;
  for (int i = 1; i <= 99; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "vehicles/vehicle%02d.json", i);
    std::ifstream in(contentRoot / name, std::ios::binary);
    if (!in) break;
    std::stringstream ss;
    ss << in.rdbuf();
    Json doc = Json::parse(ss.str(), nullptr, false, true);
    if (doc.is_discarded() || !doc.contains("templates")) continue;
    for (const Json& comp : doc["templates"][0].value("components", Json::array())) {
      if (comp.value("type", "") != "VehicleController") continue;
      const float top = comp.value("topSpeed", 45.0f);
      if (top <= out.topSpeed) continue;
      out.topSpeed = top;
      out.engineForce = comp.value("maxEngineForce", 7000.0f);
      out.mass = comp.value("mass", 1200.0f);
      out.drag = comp.value("dragCoefficient", 0.35f);
      out.rollingResistance = comp.value("rollingResistance", 150.0f);
    }
  }
  return out;
}

std::string VehicleTemplateName(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot read the vehicle file";
    return {};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  Json doc = Json::parse(ss.str(), nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object()) {
    error = file.string() + ": not valid JSON";
    return {};
  }
  if (!doc.contains("templates") || !doc["templates"].is_array() || doc["templates"].size() != 1 ||
      !doc["templates"][0].is_object() || !doc["templates"][0].contains("name") ||
      !doc["templates"][0]["name"].is_string()) {
    error = file.string() + ": templates: needs exactly one named template";
    return {};
  }
  return doc["templates"][0]["name"].get<std::string>();
}

LoadedContent::LoadedContent(const std::filesystem::path& contentRoot, const std::string& name)
    : loader_(contentRoot), file_(name + ".json") {
  RegisterAllTypes();
  engine_ = std::make_unique<Engine>();
  engine_->logSink = [](const std::string&) {};
  engine_->AddModule(&physics_);
  Json scene = {{"objects", Json::array({{{"include", name}}})}};
  bool vehicle = name.rfind("vehicles/", 0) == 0;
  if (vehicle) {
    std::string templ = VehicleTemplateName(contentRoot / file_, error_);
    if (templ.empty()) return;
    scene["objects"].push_back({{"template", templ}, {"name", "Car"}, {"position", {0, 50, 0}}});
  }
  engine_->SetBuildList({{"Content", "content"}});
  engine_->SetSceneBuilder([this, scene](Engine& e, Scene& s, const SceneEntry&) {
    if (!loader_.BuildFromText(e, s, scene.dump(), file_, &error_) && error_.empty())
      error_ = file_ + ": failed to load";
  });
  engine_->StartScene(0);
  if (!error_.empty()) return;
  Scene* s = engine_->ActiveScene();
  if (!s || s->roots().empty()) {
    error_ = file_ + ": holds no object";
    return;
  }
  if (vehicle) {
    root_ = engine_->Find("Car");
  } else {
    if (s->roots().size() != 1) error_ = file_ + ": a course file holds exactly one root object";
    root_ = s->roots().front().get();
  }
  if (!root_ && error_.empty()) error_ = file_ + ": the vehicle template did not instantiate";
}

// The engine goes first, because it was given a pointer to physics_ and must not outlive it.
LoadedContent::~LoadedContent() { engine_.reset(); }

// Finds the nearest point on the line seen from above and returns the length of line up to it. On
// a line from (0,0) to (0,100) to (100,100) in x and z, the point (30,90) is 30 m from the first
// leg and 10 m from the second, so the result is 100 + 30 = 130. Height is ignored, and on a tie
// the earlier leg wins.
float DistanceAlongLine(const RacingLine& line, const Vec3& p) {
  float best = 1e30f, bestS = 0, s = 0;
  for (size_t i = 1; i < line.waypoints.size(); ++i) {
    Vec3 a = line.WorldWaypoint(i - 1), b = line.WorldWaypoint(i);
    glm::vec2 a2(a.x, a.z), b2(b.x, b.z), p2(p.x, p.z), d = b2 - a2;
    float len = glm::length(d);
    // Clamping keeps the nearest point within the leg; two waypoints at the same place give a
    // length of 0, which must not be divided by.
    float t = len > 0 ? glm::clamp(glm::dot(p2 - a2, d) / (len * len), 0.0f, 1.0f) : 0.0f;
    float dist = glm::length(a2 + d * t - p2);
    if (dist < best) {
      best = dist;
      bestS = s + len * t;
    }
    s += len;
  }
  return bestS;
}

std::vector<std::string> CheckCourse(LoadedContent& c, int level, const CarLimits& limits) {
  std::vector<std::string> out;
  auto fail = [&](const std::string& what) { out.push_back(c.file() + ": " + what); };
  if (!c.error().empty()) return {c.error()};
  GameObject& root = *c.root();
  const std::string expected = std::string(level < 9 ? "Course0" : "Course") + std::to_string(level + 1);
  if (root.GetName() != expected) fail("root is '" + root.GetName() + "', expected '" + expected + "'");
  if (root.activeSelf()) fail(root.GetName() + ": \"active\" must be false (set-up activates one course)");
  if (glm::length(root.transform()->localPosition.get()) > 1e-4f ||
      std::abs(std::abs(root.transform()->localRotation.get().w) - 1) > 1e-5f)
    fail(root.GetName() + ": the course root sits at the origin, unrotated");
  auto* line = root.GetComponent<RacingLine>();
  if (!line) {
    fail(root.GetName() + ": RacingLine: missing");
    return out;
  }
  if (std::string why = line->Problem(); !why.empty()) {
    fail(root.GetName() + ": " + why);
    return out;
  }

  // Tags and the triggers each list names.
  std::vector<GameObject*> destinations, obstacles;
  std::vector<Collider*> triggers;
  Walk(root, [&](GameObject& o) {
    if (o.CompareTag("Destination")) destinations.push_back(&o);
    if (o.CompareTag("Obstacle")) obstacles.push_back(&o);
    for (Collider* col : All<Collider>(o)) {
      if (col->isTrigger) triggers.push_back(col);
      if (!col->isTrigger && (o.CompareTag("Obstacle") || o.CompareTag("Destination")))
        fail(Below(root, o) + ": a tagged " + o.tag + " must be a trigger");
    }
    for (MeshRenderer* mr : All<MeshRenderer>(o)) {
      const std::string mat = mr->material ? mr->material->GetName() : "";
      if (mat.empty()) fail(Below(root, o) + ": MeshRenderer.material: missing");
      bool rampMat = mat == "Ramp1" || mat == "Ramp2" || mat == "Ramp3";
      if (mr->GetMesh() == "ramp" && !rampMat)
        fail(Below(root, o) + ": a ramp is painted with Ramp1/2/3, not '" + mat + "'");
      if (mr->GetMesh() == "flag" && mat != "Flag")
        fail(Below(root, o) + ": a flag is painted with Flag, not '" + mat + "'");
    }
    for (MeshCollider* mc : All<MeshCollider>(o)) {
      auto* mr = o.GetComponent<MeshRenderer>();
      const std::string mat = mr && mr->material ? mr->material->GetName() : "";
      if (mc->shape == "ramp" && mat != "Ramp1" && mat != "Ramp2" && mat != "Ramp3")
        fail(Below(root, o) + ": a ramp is painted with Ramp1/2/3");
    }
    if (!Finite(o.transform()->position())) fail(Below(root, o) + ": position is not finite");
  });
  if (destinations.size() != 1)
    fail("needs exactly one finish tagged Destination, has " + std::to_string(destinations.size()));
  else if (line->Resolve(line->finish) != destinations.front())
    fail("RacingLine.finish: is not the Destination-tagged object");

  std::set<GameObject*> listedObstacles;
  for (const std::string& p : line->obstacles) {
    GameObject* o = line->Resolve(p);
    listedObstacles.insert(o);
    if (!o->CompareTag("Obstacle")) fail("RacingLine.obstacles: '" + p + "' is not tagged Obstacle");
  }
  for (GameObject* o : obstacles)
    if (!listedObstacles.count(o)) fail("RacingLine.obstacles: misses '" + Below(root, *o) + "'");

  auto triggerOf = [&](const std::string& field, const std::string& p) -> BoxCollider* {
    GameObject* o = line->Resolve(p);
    auto* box = o->GetComponent<BoxCollider>();
    if (!box || !box->isTrigger) fail("RacingLine." + field + ": '" + p + "' has no trigger BoxCollider");
    return box && box->isTrigger ? box : nullptr;
  };

  // Checkpoints: at least three, gates at least as tall as a car, in course order, before the finish.
  if (line->checkpoints.size() < 3)
    fail("RacingLine.checkpoints: needs at least 3, has " + std::to_string(line->checkpoints.size()));
  float lastS = -1;
  std::vector<std::pair<std::string, BoxCollider*>> gates;
  for (const std::string& p : line->checkpoints) {
    BoxCollider* box = triggerOf("checkpoints", p);
    if (!box) continue;
    gates.emplace_back(p, box);
    if (box->size.y < 4) fail(p + ": BoxCollider.size: a checkpoint is at least 4 m high");
    if (box->size.x < 8) fail(p + ": BoxCollider.size: a checkpoint spans the deck width");
    float s = DistanceAlongLine(*line, box->transform()->position());
    if (s <= lastS) fail("RacingLine.checkpoints: '" + p + "' is not after the one before along the racing line");
    lastS = s;
  }
  if (BoxCollider* fin = triggerOf("finish", line->finish)) {
    if (DistanceAlongLine(*line, fin->transform()->position()) <= lastS)
      fail("RacingLine.finish: comes before the last checkpoint");
    gates.emplace_back(line->finish, fin);  // no flight may pass over the finish either
  }
  for (const std::string& p : line->slowmos) triggerOf("slowmos", p);

  // The runner teleports the car to a trigger's position to fire it.
  for (Collider* t : triggers)
    if (!t->ContainsPoint(t->transform()->position()))
      fail(Below(root, *t->gameObject()) + ": the trigger volume does not contain its own position");

  // Heights and the kill zone under the whole course.
  float lowest = 1e30f;
  Vec3 lo(1e30f), hi(-1e30f);
  // The run-out past the finish may rise 30 m over the last deck.
  GameObject* finishObj = line->Resolve(line->finish);
  const float finishAlong = finishObj ? DistanceAlongLine(*line, finishObj->transform()->position()) : 1e30f;
  for (size_t i = 0, past = 0; i < line->waypoints.size(); ++i) {
    Vec3 w = line->WorldWaypoint(i);
    lowest = std::min(lowest, w.y);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
    past = past || DistanceAlongLine(*line, w) > finishAlong + 1.0f;
    if (w.y < 40 || w.y > (past ? 185 : 155))
      fail("RacingLine.waypoints[" + std::to_string(i) + "]: decks run 40 to 150 m up (the run-out to 180)");
  }
  bool killZone = false;
  for (GameObject* o : obstacles) {
    auto* box = o->GetComponent<BoxCollider>();
    if (!box || !box->isTrigger) continue;
    bool covers = true;
    for (float x : {lo.x, hi.x})
      for (float z : {lo.z, hi.z}) covers = covers && box->ContainsPoint(Vec3(x, lowest - 22, z));
    float top = box->transform()->position().y + box->center.y + box->size.y / 2;
    if (covers && top < lowest - 5) killZone = true;
  }
  if (!killZone) fail("needs an Obstacle trigger under the whole course (the kill zone)");

  // The start point sits on a deck: the physics world sees it once the course is active.
  root.SetActive(true);
  c.engine().Tick(kFrameNs);
  Vec3 start = line->WorldStart();
  auto ground = c.physics().Raycast(start + Vec3(0, 1, 0), start - Vec3(0, 4, 0));
  if (!ground)
    fail("RacingLine.startPoint: no deck under it");
  else if (start.y - ground->point.y > 1.5f)
    fail("RacingLine.startPoint: more than 1.5 m over the deck");
  if (line->speeds.front() <= 0) fail("RacingLine.speeds[0]: the car must be asked to move");

  // A trigger's own position is where the runner's `trigger` puts the car, so it must be at car
  // height over a deck, as the start point is; the kill zone alone hangs below every deck.
  if (ground) {
    const float carHeight = start.y - ground->point.y;
    for (Collider* t : triggers) {
      const Vec3 at = t->transform()->position();
      if (at.y < lowest - 5) continue;
      // A catch volume hangs under its deck, where a car going off the side falls into it.
      if (const GameObject* group = t->gameObject()->parent(); group && group->GetName() == "Catch") continue;
      auto deck = c.physics().Raycast(at, at - Vec3(0, 4, 0));
      if (!deck)
        fail(Below(root, *t->gameObject()) + ": position: no deck under the trigger");
      else if (std::abs(at.y - deck->point.y - carHeight) > 0.1f)
        fail(Below(root, *t->gameObject()) + ": position: " + std::to_string(at.y - deck->point.y) +
             " m over the deck, not at car height (" + std::to_string(carHeight) + " m)");
    }
  }

  // Gates span their deck: just past either side of a checkpoint there is no deck left to drive.
  for (auto& [path, box] : gates) {
    const Transform& t = *box->transform();
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 beside = t.TransformPoint(Vec3(side * (box->size.x / 2 + 0.3f), 0, 0));
      if (c.physics().Raycast(beside + Vec3(0, 0.5f, 0), beside - Vec3(0, 1.5f, 0)))
        fail(path + ": BoxCollider.size: the deck runs on past the checkpoint's side; a car can drive round it");
    }
  }

  if (ground) {
    // Gates: every flight a player can make from every kicker (the reference car slow, nominal
    // and fast, and the fastest car at its top speed) that passes over the footprint of a
    // checkpoint or the finish passes through its volume.
    const float carHeight = start.y - ground->point.y;
    const float k = 0.35f / 1200.0f;  // the reference car's drag per kg
    std::vector<Lip> lips = FindLips(c, root, *line, carHeight);
    if (lips.empty()) fail("no kicker found: a course has jumps");
    for (const Lip& lip : lips) {
      struct Launch {
        const char* label;
        float speed, angle, drag;
      };
      std::vector<Launch> launches = {{"slow", lip.speed * 0.85f, lip.angle * 0.8f, k},
                                      {"nominal", lip.speed, lip.angle * 0.9f, k},
                                      {"fast", lip.speed * 1.15f, lip.angle, 0.0f}};
      if (limits.topSpeed > 0) launches.push_back({"top-speed", limits.topSpeed, lip.angle, 0.0f});
      for (const Launch& l : launches) {
        std::set<BoxCollider*> reported;
        Fly(c, lip, l.speed, l.angle, l.drag, [&](const Vec3& p) {
          for (auto& [path, box] : gates) {
            const Vec3 base = box->transform()->position();
            const float bottom = base.y + box->center.y - box->size.y / 2;
            const Vec3 foot(p.x, base.y + box->center.y, p.z);
            if (p.y < bottom || !box->ContainsPoint(foot) || box->ContainsPoint(p) || !reported.insert(box).second)
              continue;
            fail(path + ": BoxCollider.size: the " + std::string(l.label) + " flight from " + lip.name + " passes " +
                 std::to_string(p.y - bottom) + " m over the gate's foot, above its top");
          }
        });
      }
    }
  }

  // The fly-through (M): points of the course's own, each in the open air above the decks.
  GameObject* points = root.FindChild("CameraPoints");
  if (!points || points->children().size() < 2)
    fail("CameraPoints: a course carries at least two fly-through points");
  else
    for (auto& p : points->children())
      if (p->transform()->position().y < lowest + 3)
        fail(Below(root, *p) + ": position: a camera point sits below the decks");

  // Past the finish: no obstacle, and a solid barrier far enough on that every car stops first.
  GameObject* fin = line->Resolve(line->finish);
  const float finishS = fin ? DistanceAlongLine(*line, fin->transform()->position()) : 1e30f;
  for (GameObject* o : obstacles) {
    if (o->transform()->position().y < lowest - 5) continue;  // the kill zone
    if (DistanceAlongLine(*line, o->transform()->position()) > finishS)
      fail(Below(root, *o) + ": tag: an obstacle past the finish turns a win into a crash");
  }
  if (fin && ground && limits.topSpeed > 0 && !line->checkpoints.empty()) {
    // The sprint: full throttle from rest at the last checkpoint to the line, along the line.
    float v = 0;
    if (GameObject* cp = line->Resolve(line->checkpoints.back())) {
      const float sprint = std::max(0.0f, finishS - DistanceAlongLine(*line, cp->transform()->position()));
      for (float d = 0; d < sprint; d += 0.25f) {
        const float ratio = v / limits.topSpeed;
        const float a = (limits.engineForce * std::max(0.0f, 1 - ratio * ratio) - limits.drag * v * v) / limits.mass;
        v = std::sqrt(std::max(0.0f, v * v + 2 * a * 0.25f));
      }
    }
    const float crossing = v;
    // Then it rolls on down the run-out's middle, over whatever rise the deck makes.
    const Vec3 from = fin->transform()->position();
    Vec3 dir = line->WorldWaypoint(line->waypoints.size() - 1) - line->WorldWaypoint(line->waypoints.size() - 2);
    dir.y = 0;
    dir = glm::normalize(dir);
    const Vec3 side(dir.z, 0, -dir.x);
    const float carHeight = start.y - ground->point.y;
    auto deckAt = [&](const Vec3& p) -> std::optional<float> {
      auto hit = c.physics().Raycast(p + Vec3(0, 3, 0), p - Vec3(0, 6, 0));
      if (!hit) return std::nullopt;
      return hit->point.y;
    };
    constexpr float step = 0.5f;
    Vec3 at = from;
    float d = 0;
    std::string why;
    for (; v > 0 && why.empty(); d += step) {
      const auto here = deckAt(at);
      if (!here) {
        why = "no deck " + std::to_string(int(d)) + " m past the line";
        break;
      }
      at.y = *here + carHeight;
      for (float s : {-1.0f, 1.0f})
        if (!c.physics().Raycast(at, at + side * (s * 20.0f))) {
          why = std::string("no rail on its ") + (s < 0 ? "left" : "right") + " " + std::to_string(int(d)) +
                " m past the line";
          break;
        }
      if (!why.empty()) break;
      const Vec3 next = at + dir * step;
      // A wall just ahead, not the rise (that climbs well under 0.3 m a metre).
      if (c.physics().Raycast(at, at + dir * (step + 1.0f) + Vec3(0, 0.3f, 0))) {
        if (v > kSafeWallSpeed)
          why = "it meets the end wall " + std::to_string(int(d)) + " m past the line at " + std::to_string(int(v)) +
                " m/s";
        v = 0;
        break;
      }
      const auto ahead = deckAt(next);
      const float slope = ahead ? (*ahead - *here) / step : 0.0f;
      const float a = 9.81f * slope + (limits.drag * v * v + limits.rollingResistance) / limits.mass;
      v = std::sqrt(std::max(0.0f, v * v - 2 * a * step));
      at = next;
    }
    if (!why.empty())
      fail("Finish: the run-out is too short to stop the fastest car crossing at " + std::to_string(int(crossing)) +
           " m/s: " + why);
  }

  if (level == 0) {
    // A straight run-up of 120 m along +z, clear of obstacles and slow-motion zones.
    std::vector<Collider*> zones;
    for (GameObject* o : obstacles)
      for (Collider* col : All<Collider>(*o)) zones.push_back(col);
    for (const std::string& p : line->slowmos)
      for (Collider* col : All<Collider>(*line->Resolve(p))) zones.push_back(col);
    for (float dz = 0; dz <= 120; dz += 2) {
      for (float dx : {-2.0f, 0.0f, 2.0f}) {
        Vec3 at = start + Vec3(dx, 0, dz);
        auto hit = c.physics().Raycast(at + Vec3(0, 1, 0), at - Vec3(0, 4, 0));
        if (!hit || std::abs(hit->point.y - ground->point.y) > 0.05f) {
          fail("the 120 m run-up is not flat deck at " + std::to_string(int(dz)) + " m");
          dz = 1e9f;
          break;
        }
        for (float dy : {-0.5f, 0.5f, 1.5f})
          for (Collider* z : zones)
            if (z->ContainsPoint(at + Vec3(0, dy, 0))) {
              fail("the 120 m run-up runs into '" + Below(root, *z->gameObject()) + "'");
              dz = 1e9f;
            }
      }
    }
    for (size_t i = 0; i < line->waypoints.size(); ++i) {
      Vec3 w = line->WorldWaypoint(i);
      if (w.z - start.z > 120) break;
      if (std::abs(w.x - start.x) > 0.1f) fail("RacingLine.waypoints: the run-up is not straight along +z");
    }
  }
  return out;
}

std::vector<std::string> CheckVehicle(LoadedContent& c) {
  if (!c.error().empty()) return {c.error()};
  std::vector<std::string> out;
  auto fail = [&](const std::string& what) { out.push_back(c.file() + ": " + what); };
  GameObject& car = *c.root();
  auto* vc = car.GetComponent<VehicleController>();
  if (!vc) {
    fail("VehicleController: missing on the template root");
    return out;
  }
  if (std::string why = ValidateVehicleParams(*vc); !why.empty()) fail(why);
  if (vc->displayName.empty()) fail("VehicleController.displayName: missing");
  if (vc->price < 0) fail("VehicleController.price: can't be negative");
  auto* rb = car.GetComponent<Rigidbody>();
  if (!rb)
    fail("Rigidbody: missing on the template root");
  else {
    if (std::abs(rb->mass() - vc->mass) > 1e-3f) fail("Rigidbody.mass: differs from VehicleController.mass");
    if (!rb->ccd) fail("Rigidbody.ccd: a fast car needs continuous collision");
  }
  auto* box = car.GetComponent<BoxCollider>();
  if (!box || box->isTrigger) fail("BoxCollider: the chassis needs a solid box");
  for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR", "Body"})
    if (!car.FindChild(wheel)) fail(std::string("children: no '") + wheel + "'");
  return out;
}

// The name is relative to contentRoot and has no .json ending. The level matters only for courses,
// and the vehicle files are read only for them. An empty result means no problem was found;
// further problems after the first are dropped.
std::string FirstProblem(const std::filesystem::path& contentRoot, const std::string& name, int level) {
  LoadedContent c(contentRoot, name);
  std::vector<std::string> problems =
      name.rfind("vehicles/", 0) == 0 ? CheckVehicle(c) : CheckCourse(c, level, ReadCarLimits(contentRoot));
  return problems.empty() ? std::string() : problems.front();
}

}  // namespace sky::content

namespace sky::content {

namespace {

float Heading(const Vec3& a, const Vec3& b) { return std::atan2(b.x - a.x, b.z - a.z); }

// WCAG relative luminance of an 8-bit sRGB colour, and the contrast ratio of two of them.
float Luminance(const glm::vec3& rgb255) {
  auto lin = [](float c) {
    c /= 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * lin(rgb255.r) + 0.7152f * lin(rgb255.g) + 0.0722f * lin(rgb255.b);
}
float Contrast(const glm::vec3& a, const glm::vec3& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float AngleBetween(float a, float b) {
  float d = std::fmod(std::abs(a - b), 2.0f * float(M_PI));
  return d > float(M_PI) ? 2.0f * float(M_PI) - d : d;
}

}  // namespace

std::vector<std::string> CheckTeaching(LoadedContent& c, int level) {
  std::vector<std::string> out;
  auto fail = [&](const std::string& what) { out.push_back(c.file() + ": " + what); };
  if (!c.error().empty()) return {c.error()};
  GameObject& root = *c.root();
  auto* line = root.GetComponent<RacingLine>();
  if (!line || !line->Problem().empty()) return {c.file() + ": no usable RacingLine"};
  root.SetActive(true);
  c.engine().Tick(kFrameNs);

  // Along the line: metres and seconds at the planned speeds to each waypoint.
  const size_t n = line->waypoints.size();
  std::vector<float> s(n, 0.0f), t(n, 0.0f);
  for (size_t i = 1; i < n; ++i) {
    // Metres on the ground plan, as DistanceAlongLine measures a board or a gate.
    Vec3 d = line->WorldWaypoint(i) - line->WorldWaypoint(i - 1);
    d.y = 0;
    s[i] = s[i - 1] + glm::length(d);
    t[i] = t[i - 1] + glm::length(d) / std::max(3.0f, 0.5f * (line->speeds[i] + line->speeds[i - 1]));
  }
  auto timeAt = [&](float along) {
    for (size_t i = 1; i < n; ++i)
      if (s[i] >= along) return t[i - 1] + (t[i] - t[i - 1]) * (along - s[i - 1]) / std::max(s[i] - s[i - 1], 1e-3f);
    return t[n - 1];
  };

  // Checkpoints close enough in driving time that a crash costs little.
  const float limit = level < 10 ? 15.0f : 20.0f;
  std::vector<std::pair<float, std::string>> marks = {{0.0f, "the start"}};
  for (const std::string& p : line->checkpoints)
    if (GameObject* g = line->Resolve(p))
      marks.emplace_back(timeAt(DistanceAlongLine(*line, g->transform()->position())), p);
  if (GameObject* fin = line->Resolve(line->finish))
    marks.emplace_back(timeAt(DistanceAlongLine(*line, fin->transform()->position())), "the finish");
  for (size_t i = 1; i < marks.size(); ++i)
    if (marks[i].first - marks[i - 1].first > limit)
      fail("RacingLine.checkpoints: " + std::to_string(int(marks[i].first - marks[i - 1].first)) +
           " s of driving from " + marks[i - 1].second + " to " + marks[i].second + ", at most " +
           std::to_string(int(limit)) + " s");

  // Bends: waypoints where the line turns. One that asks the brake of the speed the course
  // invites before it is announced by a bend board at least 2 s ahead at that speed.
  std::vector<Vec3> boards;
  Walk(root, [&](GameObject& o) {
    for (MeshRenderer* mr : All<MeshRenderer>(o))
      if (mr->GetMesh() == "billboard" && mr->material && mr->material->GetName() == "Chevron")
        boards.push_back(o.transform()->position());
  });
  std::vector<bool> bending(n, false);
  for (size_t i = 1; i + 1 < n; ++i)
    bending[i] = AngleBetween(Heading(line->WorldWaypoint(i - 1), line->WorldWaypoint(i)),
                              Heading(line->WorldWaypoint(i), line->WorldWaypoint(i + 1))) > glm::radians(3.0f);
  for (size_t i = 1; i + 1 < n; ++i) {
    if (!bending[i] || bending[i - 1]) continue;
    float invited = 0;
    for (size_t k = i; k-- > 0 && s[i] - s[k] < 250.0f;) invited = std::max(invited, line->speeds[k]);
    if (invited <= line->speeds[i] + 1.0f) continue;
    const float need = 2.0f * invited;
    bool announced = false;
    for (const Vec3& b : boards) {
      const float along = DistanceAlongLine(*line, b);
      const float ahead = s[i] - along;
      // Beside the road: near the line on the ground plan.
      float beside = 1e30f;
      for (size_t k = 1; k < n; ++k) {
        const glm::vec2 p0(line->WorldWaypoint(k - 1).x, line->WorldWaypoint(k - 1).z);
        const glm::vec2 p1(line->WorldWaypoint(k).x, line->WorldWaypoint(k).z), q(b.x, b.z);
        const glm::vec2 d = p1 - p0;
        const float f = glm::dot(d, d) > 1e-6f ? std::clamp(glm::dot(q - p0, d) / glm::dot(d, d), 0.0f, 1.0f) : 0.0f;
        beside = std::min(beside, glm::length(p0 + d * f - q));
      }
      if (ahead >= need && ahead <= need + 120.0f && beside < 20.0f) announced = true;
    }
    if (!announced)
      fail("waypoint " + std::to_string(i) + ": a bend taken at " + std::to_string(int(line->speeds[i])) +
           " m/s after " + std::to_string(int(invited)) + " m/s has no Chevron board " + std::to_string(int(need)) +
           " m or more before it");
  }

  // The first levels: a straight for 3 s after every landing (level 1's first kicker included).
  auto deck = c.physics().Raycast(line->WorldStart() + Vec3(0, 1, 0), line->WorldStart() - Vec3(0, 4, 0));
  const float carHeight = deck ? line->WorldStart().y - deck->point.y : 0.7f;
  if (level < 5) {
    for (const Lip& lip : FindLips(c, root, *line, carHeight)) {
      Vec3 landing = lip.point;
      Fly(c, lip, lip.speed, lip.angle * 0.9f, 0.35f / 1200.0f, [&](const Vec3& p) { landing = p; });
      const float from = DistanceAlongLine(*line, landing), to = from + 3.0f * lip.speed;
      for (size_t i = 1; i + 1 < n; ++i)
        if (bending[i] && s[i] > from && s[i] < to) {
          fail(lip.name + ": a bend " + std::to_string(int(s[i] - from)) + " m after the landing, within 3 s at " +
               std::to_string(int(lip.speed)) + " m/s");
          break;
        }
    }
  }

  // Edge lines readable on everything a car drives on, in the look this level gets (level mod 4:
  // the colours LightmapChanger paints Ramp1, Ramp2 and Ramp3 with; the window draws the lines
  // 0.93, 0.93, 0.9).
  {
    static const glm::vec3 kLooks[4][3] = {{{143, 161, 164}, {95, 126, 140}, {206, 255, 254}},
                                           {{154, 118, 76}, {154, 118, 76}, {226, 191, 140}},
                                           {{132, 133, 135}, {154, 161, 164}, {227, 246, 255}},
                                           {{125, 105, 76}, {125, 105, 76}, {255, 251, 150}}};
    const glm::vec3 edgeLine(0.93f * 255, 0.93f * 255, 0.9f * 255);
    int shown = 0;
    Walk(root, [&](GameObject& o) {
      auto* mr = o.GetComponent<MeshRenderer>();
      if (!mr || !mr->material || shown >= 3) return;
      bool driven = false;
      for (Collider* col : All<Collider>(o)) driven = driven || !col->isTrigger;
      const std::string mat = mr->material->GetName();
      if (!driven || mat.size() != 5 || mat.rfind("Ramp", 0) != 0 || mat[4] < '1' || mat[4] > '3') return;
      const float ratio = Contrast(edgeLine, kLooks[level % 4][mat[4] - '1']);
      if (ratio < 3.0f) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", ratio);
        fail(Below(root, o) + ": MeshRenderer.material: edge lines on " + mat + " in look " +
             std::to_string(level % 4 + 1) + " stand out " + buf + ":1, under 3:1");
        ++shown;
      }
    });
  }

  // Every kicker's landing in view at its lip: the follow camera (the scene's: 60 degrees high,
  // 16:9, the ChaseCamera's offsets) placed as it settles behind a car on the lip at the invited
  // speed, with the rise and look-ahead of the course's CameraCue it has been in for a second,
  // sees the landing deck's near edge (its middle and 3 m either side), hidden neither by the
  // course nor by the car itself, above the screen's bottom quarter.
  {
    const ChaseCamera chase;
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 3000.0f);
    std::vector<const CameraCue*> cues;
    Walk(root, [&](GameObject& o) {
      for (CameraCue* cue : All<CameraCue>(o)) cues.push_back(cue);
    });
    auto cueAt = [&](const Vec3& p) -> const CameraCue* {
      for (const CameraCue* cue : cues)
        if (cue->Contains(p)) return cue;
      return nullptr;
    };
    for (const Lip& lip : FindLips(c, root, *line, carHeight)) {
      const CameraCue* cue = cueAt(lip.point);
      const float rise = cue && cue == cueAt(lip.point - lip.forward * lip.speed) ? cue->rise : 0.0f;
      const float ahead = cue && cue == cueAt(lip.point - lip.forward * lip.speed) ? cue->lookAhead : 0.0f;
      const Vec3 eye = lip.point - lip.forward * chase.distance + Vec3(0, chase.height + rise, 0);
      const Vec3 focus = lip.point + Vec3(0, chase.lookHeight, 0) + lip.forward * ahead;
      const glm::mat4 viewProj = projection * glm::lookAt(eye, focus, Vec3(0, 1, 0));
      // The near edge: the first deck under the flight's heading past the lip.
      std::optional<Vec3> edge;
      for (float d = 1.0f; d < 90.0f && !edge; d += 0.25f) {
        const Vec3 p = lip.point + lip.forward * d;
        if (auto hit = c.physics().Raycast(p + Vec3(0, 1, 0), p - Vec3(0, 40, 0))) {
          edge = hit->point;
          // Slabs reach a little past the ramp laid on them: the edge is the top just beyond.
          const Vec3 q = p + lip.forward * 0.6f;
          if (auto top = c.physics().Raycast(q + Vec3(0, 1, 0), q - Vec3(0, 40, 0)); top && top->point.y > edge->y)
            edge = top->point;
        }
      }
      if (!edge) continue;  // the flights check says where a kicker lands
      const Vec3 side(lip.forward.z, 0, -lip.forward.x);
      auto toScreen = [&](const Vec3& p, float& w) {
        const glm::vec4 clip = viewProj * glm::vec4(p, 1);
        w = clip.w;
        return glm::vec2(clip) / clip.w;
      };
      // The car itself, roof and all, covers this much of the screen.
      glm::vec2 carLo(1e9f), carHi(-1e9f);
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-0.4f, 0.9f})
          for (float sz : {-2.4f, 2.4f}) {
            float w;
            const glm::vec2 q = toScreen(lip.point + side * sx + Vec3(0, sy, 0) + lip.forward * sz, w);
            carLo = glm::min(carLo, q);
            carHi = glm::max(carHi, q);
          }
      for (float lateral : {-3.0f, 0.0f, 3.0f}) {
        const Vec3 p = *edge + side * lateral + Vec3(0, 0.2f, 0);
        float w;
        const glm::vec2 ndc = toScreen(p, w);
        // Above the bottom quarter of the screen, where the pedals and drive buttons sit.
        const bool framed = w > 0 && std::abs(ndc.x) < 0.95f && ndc.y > -0.5f && ndc.y < 0.95f;
        auto block = c.physics().Raycast(eye, p);
        const bool behindCar = glm::all(glm::greaterThan(ndc, carLo)) && glm::all(glm::lessThan(ndc, carHi));
        const bool hidden = (block && glm::length(block->point - p) > 1.0f) || behindCar;
        if (!framed || hidden) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "(screen %.2f, %.2f%s)", ndc.x, ndc.y, hidden ? ", hidden" : "");
          fail(lip.name + ": the landing deck's near edge " + std::to_string(int(glm::length(*edge - lip.point))) +
               " m on is not on screen from the chase camera at the lip " + buf +
               (cue ? "" : "; no CameraCue lifts the camera here"));
          break;
        }
      }
    }
  }

  // A car going off the side meets an Obstacle volume within a second; no volume lies in the way
  // of the line.
  std::vector<BoxCollider*> obstacles;
  Walk(root, [&](GameObject& o) {
    if (o.CompareTag("Obstacle"))
      for (BoxCollider* b : All<BoxCollider>(o))
        if (b->isTrigger) obstacles.push_back(b);
  });
  auto caught = [&](const Vec3& p) {
    for (BoxCollider* b : obstacles)
      if (b->ContainsPoint(p)) return true;
    return false;
  };
  // Past the finish nothing may crash the car: the run-out has no such volumes.
  GameObject* fin = line->Resolve(line->finish);
  const float finishS = fin ? DistanceAlongLine(*line, fin->transform()->position()) : 1e30f;
  int reported = 0;
  // From a lip the line jumps straight to the landing: the car flies high over that chord.
  std::vector<Vec3> lipPoints;
  for (const Lip& lip : FindLips(c, root, *line, carHeight)) lipPoints.push_back(lip.point);
  auto fromLip = [&](const Vec3& p) {
    for (const Vec3& q : lipPoints)
      if (glm::length(q - p) < 1.5f) return true;
    return false;
  };
  for (size_t i = 1; i < n && reported < 3 && s[i] < finishS; ++i) {
    const Vec3 a = line->WorldWaypoint(i - 1), b = line->WorldWaypoint(i);
    for (float f = 0; f < 1.0f && !fromLip(a); f += 0.25f)
      if (caught(glm::mix(a, b, f))) {
        fail("waypoint " + std::to_string(i) + ": the racing line runs through an Obstacle volume");
        ++reported;
        break;
      }
    // Off the side of whatever deck the line is on here: flat, banked, a ramp or a kicker's face.
    // The car leaves at the surface's edge, at car height over it, 4 m/s sideways.
    auto under = c.physics().Raycast(b + Vec3(0, 1.0f, 0), b - Vec3(0, 3.0f, 0));
    if (!under) continue;  // in the air over a gap: the flights say where that ends
    Vec3 dir = b - a;
    dir.y = 0;
    if (glm::length(dir) < 1e-3f) continue;
    dir = glm::normalize(dir);
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 away(dir.z * side, 0, -dir.x * side);
      float w = 0, top = under->point.y;
      while (w < 30) {
        const Vec3 at = b + away * (w + 0.5f);
        auto hit = c.physics().Raycast(Vec3(at.x, top + 2.0f, at.z), Vec3(at.x, top - 2.0f, at.z));
        if (!hit) break;
        top = hit->point.y;
        w += 0.5f;
      }
      const Vec3 edge(b.x + away.x * w, top + carHeight, b.z + away.z * w);
      bool met = false;
      for (int k = 0; k <= 20 && !met; ++k) {
        const float tt = float(k) / 20.0f;
        met = caught(edge + away * (0.5f + 4.0f * tt) - Vec3(0, 4.905f * tt * tt, 0));
      }
      if (!met) {
        fail("waypoint " + std::to_string(i) + ": a car going off the " + (side < 0 ? "left" : "right") +
             " edge meets no Obstacle volume within 1 s");
        ++reported;
        break;
      }
    }
  }
  return out;
}

}  // namespace sky::content
