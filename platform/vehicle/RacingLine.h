// RacingLine: a course's driving data on its root object — waypoints with target speeds, the
// time budget, the start point and its triggers in course order.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace sky {

class Registry;
class GameObject;

class RacingLine : public Component {
 public:
  std::vector<Vec3> waypoints;                               // relative to the course root
  std::vector<float> speeds;                                 // m/s, one per waypoint
  float timeBudget = 120;                                    // seconds the autopilot may take
  Vec3 startPoint{0, 0, 0};                                  // car position at car height
  std::vector<std::string> checkpoints, obstacles, slowmos;  // paths below the course root
  std::string finish;

  Vec3 WorldWaypoint(size_t i) const;
  Vec3 WorldStart() const;
  // The trigger object at a path below the course root, or null.
  GameObject* Resolve(const std::string& path) const;
  // Empty when usable, else what is wrong, named by field.
  std::string Problem() const;

  static void reflect(Registry& r);
};

}  // namespace sky
