// Physics step cost: our engine's fixed step on a real course against a bare Bullet world of the
// same course and car, and a bare Bullet world on its own for scale.
#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "BareBullet.h"
#include "app/boot/GameApp.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/SceneLoader.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDynamics.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace {

// Rolling hills, 24 x 12 quads of 10 m: 576 triangles, in Bullet's own mesh classes.
struct Hills {
  Hills() {
    const int nx = 12, nz = 24;
    for (int z = 0; z <= nz; ++z)
      for (int x = 0; x <= nx; ++x) {
        const float px = -60.0f + 10.0f * float(x), pz = -20.0f + 10.0f * float(z);
        vertices.insert(vertices.end(), {px, 0.6f * std::sin(pz * 0.05f) * std::cos(px * 0.07f), pz});
      }
    for (int z = 0; z < nz; ++z)
      for (int x = 0; x < nx; ++x) {
        const int i = z * (nx + 1) + x, row = nx + 1;
        indices.insert(indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
      }
    array = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)),
                                                         int(vertices.size() / 3), vertices.data(),
                                                         int(3 * sizeof(btScalar)));
    shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
  }
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Bullet alone: a raycast vehicle with the game's default tuning on the hills, four sub-steps per
// 0.02 s step like the engine. No code of ours runs in the loop.
void BM_PhysicsStepBare(benchmark::State& state) {
  Hills hills;
  skybench::BareBullet bare;
  bare.AddStatic(hills.shape.get(), btTransform::getIdentity(), 0.9f, 0.0f);
  bare.AddCar(sky::VehicleParams{}, btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
  const int subSteps = sky::PhysicsSettings{}.subSteps;
  int step = 0;
  for (auto _ : state) {
    bare.Drive(0.7f, 0.5f * std::sin(float(step) * 0.02f));
    bare.Step(0.02, subSteps);
    const btVector3 at = bare.CarPosition();
    if (++step % 1000 == 0 || at.y() < -5 || std::abs(at.z() - 100) > 115) bare.Restart();
    benchmark::DoNotOptimize(at);
  }
  state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsStepBare);

// Times the engine modules between two of these in the fixed step: put one before a module and
// one after it.
struct Stopwatch : sky::EngineModule {
  using Clock = std::chrono::steady_clock;
  Stopwatch(Clock::time_point& mark, double* totalNs) : mark_(mark), totalNs_(totalNs) {}
  void OnFixedStep(double) override {
    if (!totalNs_) {
      mark_ = Clock::now();
    } else {
      *totalNs_ += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - mark_).count());
    }
  }
  Clock::time_point& mark_;
  double* totalNs_;
};

std::string CourseName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "courses/course%02d", number);
  return name;
}

// Course N (the argument) with vehicle 1, driven by the autopilot from its start, restarted at the
// finish or after a fall; each iteration is one engine frame of one fixed step. Then a bare Bullet world
// holding the same course solids and a raycast vehicle of the same tuning is put in the state our
// chassis had before that frame and steps once: both worlds step the same state, every step, and
// the bare wheel rays skip their chassis as ours do (`drift_mm`: how far apart the two chassis
// end a step). `ratio_to_bare_bullet` is our physics step
// (the physics module's fixed step: pose pushes, Bullet, the car's action, triggers, write-back)
// over the bare one; `tick_ratio_to_bare` the whole engine frame (the car's controller and
// autopilot too) over the bare step.
void BM_PhysicsStepCourse(benchmark::State& state) {
  sky::RegisterAllTypes();
  sky::Registry::Get().ResetStatics();
  Stopwatch::Clock::time_point mark;
  double physicsNs = 0;
  Stopwatch before(mark, nullptr), after(mark, &physicsNs);
  sky::PhysicsModule physics;
  sky::SceneLoader loader(SKY_CONTENT_DIR);
  sky::Engine engine;
  engine.AddModule(&before);
  engine.AddModule(&physics);
  engine.AddModule(&after);
  engine.SetBuildList({{"Bench", ""}});
  std::string templ;
  {
    std::ifstream in(std::string(SKY_CONTENT_DIR) + "/vehicles/vehicle01.json");
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = sky::Json::parse(ss.str(), nullptr, true, true);
    templ = doc["templates"][0]["name"].get<std::string>();
  }
  const std::string course = CourseName(int(state.range(0)));
  const std::string text = sky::Json{{"objects", sky::Json::array({{{"include", course}},
                                                                   {{"include", "vehicles/vehicle01"}},
                                                                   {{"template", templ}, {"name", "Car"}}})}}
                               .dump();
  std::string error;
  engine.SetSceneBuilder([&](sky::Engine& e, sky::Scene& s, const sky::SceneEntry&) {
    loader.BuildFromText(e, s, text, "bench", &error);
  });
  engine.StartScene(0);
  auto* line = engine.FindObjectOfType<sky::RacingLine>(true);
  auto* car = sky::VehicleController::activePlayer.Get();
  if (!line || !car || !car->dynamics()) {
    state.SkipWithError((course + " or its car missing: " + error).c_str());
    return;
  }
  state.SetLabel(course);
  line->gameObject()->SetActive(true);
  auto restart = [&] {
    car->Teleport(line->WorldStart(), sky::Quat(1, 0, 0, 0));
    car->EnableAutopilot(*line);
  };
  restart();
  engine.Tick(sky::Engine::kFixedStepNs);  // the course's colliders are in the world from here

  skybench::BareBullet bare;
  bare.CopyStatics(physics.world().Bullet());
  const sky::Vec3 start = line->WorldStart();
  bare.AddCar(car->dynamics()->Params(),
              btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
  const int subSteps = sky::PhysicsSettings{}.subSteps;
  const btRigidBody* ours = physics.world().BulletBody(car->dynamics()->Chassis());
  btRigidBody copy(0, nullptr, nullptr);  // our chassis before the frame, for the bare one

  physicsNs = 0;
  double engineNs = 0, bareNs = 0, drift = 0;
  std::int64_t steps = 0, restarts = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    copy.setWorldTransform(ours->getWorldTransform());
    copy.setInterpolationWorldTransform(ours->getInterpolationWorldTransform());
    copy.setLinearVelocity(ours->getLinearVelocity());
    copy.setAngularVelocity(ours->getAngularVelocity());
    copy.setInterpolationLinearVelocity(ours->getInterpolationLinearVelocity());
    copy.setInterpolationAngularVelocity(ours->getInterpolationAngularVelocity());
    copy.forceActivationState(ours->getActivationState());
    copy.setDeactivationTime(ours->getDeactivationTime());
    auto t0 = Clock::now();
    engine.Tick(sky::Engine::kFixedStepNs);
    auto t1 = Clock::now();
    bare.Follow(copy);
    bare.Controls(std::max(0.0f, car->dynamics()->Input().throttle), car->dynamics()->SteeringAngle());
    auto t2 = Clock::now();
    bare.Step(0.02, subSteps);
    auto t3 = Clock::now();
    engineNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    bareNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(t3 - t2).count());
    drift += (bare.CarPosition() - ours->getWorldTransform().getOrigin()).length();
    ++steps;
    if (car->autopilot()->Finished() || car->transform()->position().y < start.y - 30) {
      restart();
      ++restarts;
    }
  }
  if (steps > 0 && bareNs > 0) {
    state.counters["ratio_to_bare_bullet"] = physicsNs / bareNs;
    state.counters["tick_ratio_to_bare"] = engineNs / bareNs;
  }
  state.counters["physics_step_us"] = steps > 0 ? physicsNs / double(steps) / 1000.0 : 0;
  state.counters["engine_tick_us"] = steps > 0 ? engineNs / double(steps) / 1000.0 : 0;
  state.counters["bare_step_us"] = steps > 0 ? bareNs / double(steps) / 1000.0 : 0;
  state.counters["restarts"] = double(restarts);
  // How far apart the two chassis end a step, on average: a few mm says they did the same work.
  state.counters["drift_mm"] = steps > 0 ? 1000.0 * drift / double(steps) : 0;
}
// A fixed count of steps (200 s of driving, long enough for any course) so every run steps the
// same road and runs compare.
BENCHMARK(BM_PhysicsStepCourse)->Arg(1)->Arg(20)->Iterations(10000);

}  // namespace
