// Content checks: loads a course or vehicle file the way the gameplay scene does (by include) into
// an engine with physics, and lists what is wrong with it, each line naming the file and field.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/SceneLoader.h"

namespace sky {

class RacingLine;
class VehicleController;

namespace content {

// One engine run holding one loaded scene (a course or a vehicle, included by name).
class LoadedContent {
 public:
  // `name` like "courses/course01"; for a vehicle its template is instantiated as "Car".
  LoadedContent(const std::filesystem::path& contentRoot, const std::string& name);
  ~LoadedContent();

  const std::string& error() const { return error_; }  // load failure, naming file and field
  const std::string& file() const { return file_; }    // "courses/course01.json"
  Engine& engine() { return *engine_; }
  PhysicsModule& physics() { return physics_; }
  GameObject* root() const { return root_; }  // the course root or the vehicle instance

 private:
  PhysicsModule physics_;
  std::unique_ptr<Engine> engine_;
  SceneLoader loader_;
  std::string file_, error_;
  GameObject* root_ = nullptr;
};

// The template a vehicle file declares, or empty with `error` set.
std::string VehicleTemplateName(const std::filesystem::path& file, std::string& error);

// Arc length, on the ground plan, of the racing line's closest point to `p` (world space).
float DistanceAlongLine(const RacingLine& line, const Vec3& p);

// What the vehicle files allow a player at most: the fastest car (by top speed), with what it
// takes to say how fast it crosses a finish and how far it then rolls with no control. Zero when
// the folder holds no vehicle file.
struct CarLimits {
  float topSpeed = 0;                                                // m/s
  float engineForce = 0, mass = 1, drag = 0, rollingResistance = 0;  // of that car
};
CarLimits ReadCarLimits(const std::filesystem::path& contentRoot);

// Everything wrong with a course (empty: good). `level` is 0-based. Activates the course. The
// limits size the flights swept through the checkpoints and the run-out past the finish: the
// fastest car, on full throttle from the last checkpoint after a reset there, crosses the line and
// coasts (gravity, drag, rolling resistance; no brakes) to rest on the run-out's deck between its
// rails, or meets the end wall at no more than kSafeWallSpeed.
constexpr float kSafeWallSpeed = 15.0f;  // m/s: a nudge (a straight hit at 41 still left the car upright)
std::vector<std::string> CheckCourse(LoadedContent& c, int level, const CarLimits& limits = {});
// What a course does to teach a first-time player (empty: good): checkpoints close in driving
// time, bend boards before bends that need the brake, straight landings in the first levels, and
// a crash volume under every deck edge. Activates the course.
std::vector<std::string> CheckTeaching(LoadedContent& c, int level);
// Everything wrong with a vehicle instance.
std::vector<std::string> CheckVehicle(LoadedContent& c);

// Load failure or the first problem found, empty when the file is good.
std::string FirstProblem(const std::filesystem::path& contentRoot, const std::string& name, int level);

}  // namespace content
}  // namespace sky
