// Physics step cost: our engine's fixed step on a real course against a bare Bullet world of the
// same course and car, and a bare Bullet world on its own for scale.
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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

// Course 1 with vehicle 1, driven by the autopilot; each iteration is one engine frame of one
// fixed step, then one step of a bare Bullet world holding the same course solids and a raycast
// vehicle with the same tuning (Bullet's classes only: no tick callback, no action of ours).
void BM_PhysicsStepCourse(benchmark::State& state) {
  sky::RegisterAllTypes();
  sky::Registry::Get().ResetStatics();
  sky::PhysicsModule physics;
  sky::SceneLoader loader(SKY_CONTENT_DIR);
  sky::Engine engine;
  engine.AddModule(&physics);
  engine.SetBuildList({{"Bench", ""}});
  std::string templ;
  {
    std::ifstream in(std::string(SKY_CONTENT_DIR) + "/vehicles/vehicle01.json");
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = sky::Json::parse(ss.str(), nullptr, true, true);
    templ = doc["templates"][0]["name"].get<std::string>();
  }
  const std::string text = sky::Json{{"objects", sky::Json::array({{{"include", "courses/course01"}},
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
    state.SkipWithError(("course or car missing: " + error).c_str());
    return;
  }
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
  bare.AddCar(car->dynamics()->Params(), btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
  const int subSteps = sky::PhysicsSettings{}.subSteps;

  double engineNs = 0, bareNs = 0;
  std::int64_t steps = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine.Tick(sky::Engine::kFixedStepNs);
    auto t1 = Clock::now();
    const sky::VehicleInput& in = car->dynamics()->Input();
    bare.Drive(std::max(0.0f, in.throttle), in.steer);
    bare.Step(0.02, subSteps);
    auto t2 = Clock::now();
    engineNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    bareNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count());
    ++steps;
    if (car->autopilot()->Finished() || car->transform()->position().y < start.y - 30) restart();
    if (steps % 1000 == 0 || bare.CarPosition().y() < start.y - 30) bare.Restart();
  }
  if (steps > 0 && bareNs > 0) state.counters["ratio_to_bare_bullet"] = engineNs / bareNs;
  state.counters["engine_step_us"] = steps > 0 ? engineNs / double(steps) / 1000.0 : 0;
  state.counters["bare_step_us"] = steps > 0 ? bareNs / double(steps) / 1000.0 : 0;
}
BENCHMARK(BM_PhysicsStepCourse);

}  // namespace
