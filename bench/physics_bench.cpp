// Physics step cost: a course-sized static mesh and one car driving over it.
#include <cmath>

#include <benchmark/benchmark.h>

#include "platform/vehicle/VehicleDynamics.h"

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

}  // namespace
