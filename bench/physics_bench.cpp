// Physics step cost: a course-sized static mesh and one car driving over it; the engine's fixed
// step on a real course against bare Bullet stepping of the same world; a whole autoplay run.
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "app/boot/GameApp.h"
#include "app/sim/Autoplay.h"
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

// Rolling hills, 24 x 12 quads of 10 m: 576 triangles.
sky::BodyDesc HillyCourse() {
    sky::TriangleMeshShape mesh;
    const int nx = 12, nz = 24;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
            const float px = -60.0f + 10.0f * float(x), pz = -20.0f + 10.0f * float(z);
            mesh.vertices.push_back({px, 0.6f * std::sin(pz * 0.05f) * std::cos(px * 0.07f), pz});
        }
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const auto i = std::uint32_t(z * (nx + 1) + x);
            const auto row = std::uint32_t(nx + 1);
            mesh.indices.insert(mesh.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    sky::BodyDesc d;
    d.shape = mesh;
    d.friction = 0.9f;
    d.userId = 1;
    return d;
}

void BM_PhysicsStepBare(benchmark::State& state) {
    sky::PhysicsWorld world;
    world.CreateBody(HillyCourse());
    const glm::vec3 start(0, 2, 0);
    auto car = sky::VehicleDynamics::Create(world, {}, start, {1, 0, 0, 0}, 2);
    int step = 0;
    for (auto _ : state) {
        car->SetInput({0.7f, 0.5f * std::sin(float(step) * 0.02f), 0, false});
        world.Step(0.02);
        if (++step % 1000 == 0 || car->Position().y < -5 || std::abs(car->Position().z - 100) > 115)
            car->Teleport(start, {1, 0, 0, 0});
        benchmark::DoNotOptimize(car->Position());
    }
    state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsStepBare);

// Course 1 with vehicle 1, driven by the autopilot; each iteration is one engine frame of one
// fixed step. Every 8th iteration also times bare stepSimulation calls on the same Bullet world.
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
    if (!line || !car) {
        state.SkipWithError(("course or car missing: " + error).c_str());
        return;
    }
    line->gameObject()->SetActive(true);
    auto restart = [&] {
        car->Teleport(line->WorldStart(), sky::Quat(1, 0, 0, 0));
        car->EnableAutopilot(*line);
    };
    restart();
    btDiscreteDynamicsWorld& bullet = physics.world().Bullet();
    const int subSteps = sky::PhysicsSettings{}.subSteps;
    const btScalar sub = btScalar(0.02 / subSteps);
    double engineNs = 0, bareNs = 0;
    std::int64_t engineSteps = 0, bareSteps = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine.Tick(sky::Engine::kFixedStepNs);
        auto t1 = Clock::now();
        engineNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
        ++engineSteps;
        if (engineSteps % 8 == 0) {
            // Bare Bullet: the same sub-steps, called straight; the world's own tick callback and
            // the car's action still run, as they are part of that world.
            auto b0 = Clock::now();
            for (int k = 0; k < subSteps; ++k) bullet.stepSimulation(sub, 1, sub);
            auto b1 = Clock::now();
            bareNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(b1 - b0).count());
            ++bareSteps;
        }
        if (car->autopilot()->Finished() || car->transform()->position().y < line->WorldStart().y - 30) restart();
    }
    if (bareSteps > 0 && bareNs > 0)
        state.counters["ratio_to_bare_bullet"] = (engineNs / double(engineSteps)) / (bareNs / double(bareSteps));
    state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsStepCourse);

// The autopilot drives level 1 (course02) to the finish, headless.
void BM_AutoplayLevel(benchmark::State& state) {
    sky::AutoplayOptions opt;
    opt.contentRoot = SKY_CONTENT_DIR;
    opt.level = 1;
    opt.quiet = true;
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        std::ostringstream out;
        auto t0 = std::chrono::steady_clock::now();
        sky::AutoplayResult r = sky::RunAutoplay(opt, out);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += r.simulated;
        if (!r.finished) state.SkipWithError(r.failure.c_str());
    }
    state.counters["sim_to_wall"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
