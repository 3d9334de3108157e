/*
 * Places a course's stored driving data in the world and checks that it can be driven. Points are
 * kept relative to the course root and go through its transform on each call, so a moved course
 * carries its line with it. Problem also runs as the reflection check and stops at the first fault
 * it finds, going through numbers first and trigger paths last.
 */
#include "platform/vehicle/RacingLine.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace sky {

// i must be below waypoints.size().
Vec3 RacingLine::WorldWaypoint(size_t i) const { return transform()->TransformPoint(waypoints[i]); }
Vec3 RacingLine::WorldStart() const { return transform()->TransformPoint(startPoint); }

GameObject* RacingLine::Resolve(const std::string& path) const {
  // An empty path yields null without a search, so a blank checkpoint entry is reported as a
  // missing object.
  return path.empty() ? nullptr : gameObject()->FindChild(path);
}

std::string RacingLine::Problem() const {
  auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (waypoints.size() < 2) return "RacingLine.waypoints: needs at least two";
  // The loop below reads both lists with one index, so their sizes have to match first.
  if (speeds.size() != waypoints.size()) return "RacingLine.speeds: needs one per waypoint";
  for (size_t i = 0; i < waypoints.size(); ++i) {
    if (!finite(waypoints[i])) return "RacingLine.waypoints[" + std::to_string(i) + "]: not finite";
    // NaN <= 0 is false, hence the separate finite test.
    if (!std::isfinite(speeds[i]) || speeds[i] <= 0)
      return "RacingLine.speeds[" + std::to_string(i) + "]: must be above 0";
  }
  if (!std::isfinite(timeBudget) || timeBudget <= 0) return "RacingLine.timeBudget: must be above 0";
  if (!finite(startPoint)) return "RacingLine.startPoint: not finite";
  if (finish.empty()) return "RacingLine.finish: missing";
  if (checkpoints.empty()) return "RacingLine.checkpoints: missing (a course needs at least one)";
  auto check = [&](const std::vector<std::string>& list, const char* field) -> std::string {
    for (size_t i = 0; i < list.size(); ++i)
      if (!Resolve(list[i]))
        return std::string("RacingLine.") + field + "[" + std::to_string(i) + "]: no object '" + list[i] + "'";
    return {};
  };
  // Empty obstacle and slowmo lists pass, since the loop in check has nothing to look up.
  for (auto [list, field] : {std::pair{&checkpoints, "checkpoints"}, {&obstacles, "obstacles"}, {&slowmos, "slowmos"}})
    if (std::string why = check(*list, field); !why.empty()) return why;
  if (!Resolve(finish)) return "RacingLine.finish: no object '" + finish + "'";
  return {};
}

void RacingLine::reflect(Registry& r) {
  r.type<RacingLine>("RacingLine")
      .field("waypoints", &RacingLine::waypoints)
      .field("speeds", &RacingLine::speeds)
      .field("timeBudget", &RacingLine::timeBudget)
      .within(1, 3600)
      .field("startPoint", &RacingLine::startPoint)
      .field("checkpoints", &RacingLine::checkpoints)
      .field("obstacles", &RacingLine::obstacles)
      .field("slowmos", &RacingLine::slowmos)
      .field("finish", &RacingLine::finish)
      .check([](const RacingLine& l) { return l.Problem(); });
}

}  // namespace sky
