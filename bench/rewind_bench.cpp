// Rewind and the gameplay frame: one record plus one playback step with an hour of driving in
// the buffer against a minute, and one frame of the real gameplay scene while driving.
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

#include "AllocCount.h"
#include "GameDriver.h"
#include "app/boot/GameApp.h"
#include "engine/app/Services.h"
#include "engine/core/Facades.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/PrefStore.h"
#include "game/play/GameManger.h"
#include "game/play/RewindManager.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Ns(Clock::time_point a, Clock::time_point b) {
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count());
}

// Arg: minutes of driving recorded at 50 steps per second before the measured steps.
void BM_RewindStep(benchmark::State& state) {
  sky::RegisterAllTypes();
  sky::Registry::Get().ResetStatics();
  sky::Engine engine;
  engine.SetBuildList({{"Bench", ""}});
  RewindManager* rec = nullptr;
  engine.SetSceneBuilder([&](sky::Engine&, sky::Scene& s, const sky::SceneEntry&) {
    auto car = std::make_unique<sky::GameObject>("Car");
    car->AddComponent<sky::Rigidbody>();
    rec = car->AddComponent<RewindManager>();
    s.AddRoot(std::move(car));
  });
  engine.StartScene(0);
  engine.Tick(sky::Engine::kFixedStepNs);  // Start: the recorder takes its rigid body
  const size_t poses = size_t(state.range(0)) * 60 * 50;
  for (size_t i = 0; i < poses; ++i) rec->RecordStep();
  rec->transform()->SetPosition({1, 2, 3});
  for (auto _ : state) {
    rec->RecordStep();
    rec->RewindStep();
    benchmark::DoNotOptimize(rec->buffer().Size());
  }
  // What the arrays really hold per pose, the growth's spare room included; entry_bytes is the
  // pose itself.
  state.counters["bytes_per_pose"] = double(rec->buffer().CapacityBytes()) / double(rec->buffer().Size());
  state.counters["entry_bytes"] = double(RewindBuffer::kBytesPerPose);
  state.counters["poses"] = double(rec->buffer().Size());
}
BENCHMARK(BM_RewindStep)->Arg(1)->Arg(60);

// Level 1 of the real gameplay scene, the autopilot driving, every controller running; frames
// of one physics step each. The bare world step of the same scene is timed beside it, on the wall
// and on the process's CPU clock (the ads SDK's thread included).
void BM_GameplayFrame(benchmark::State& state) {
  skybench::GameDriver game;
  game.Launch(2, 0);
  sky::Engine& engine = game.engine();
  sky::PhysicsModule* physics = game.Physics();
  sky::VehicleController* car = nullptr;
  auto start = [&] {
    game.Frames(int(6.1 / 0.02), sky::Engine::kFixedStepNs);  // the countdown hands over control at 6 s
    car = game.TakeWheel();
  };
  start();
  if (!physics || !car) {
    state.SkipWithError("gameplay scene without physics, car or course");
    return;
  }
  double frameNs = 0, physicsNs = 0, frameCpu = 0, physicsCpu = 0;
  int64_t frameCount = 0, physicsCount = 0;
  std::uint64_t frameAllocs = 0;
  for (auto _ : state) {
    const std::uint64_t a0 = skybench::Allocations();
    const double c0 = skybench::ProcessCpuNs();
    const auto t0 = Clock::now();
    game.app().Tick(sky::Engine::kFixedStepNs);
    frameNs += Ns(t0, Clock::now());
    frameCpu += skybench::ProcessCpuNs() - c0;
    frameAllocs += skybench::Allocations() - a0;
    ++frameCount;
    if (frameCount % 8 == 0) {
      const double p0 = skybench::ProcessCpuNs();
      const auto b0 = Clock::now();
      physics->world().Step(0.02);
      physicsNs += Ns(b0, Clock::now());
      physicsCpu += skybench::ProcessCpuNs() - p0;
      ++physicsCount;
    }
    GameManger* gm = GameManger::Agent.Get();
    // A halt, a win or the end of the line: start the attempt again, off the clock.
    if (!car || engine.timeScale == 0 || (gm && gm->victoryReached()) || !car->autopilot() ||
        car->autopilot()->Finished()) {
      state.PauseTiming();
      if (gm) gm->OnRestart_C();
      game.Frames(10, sky::Engine::kFixedStepNs);
      start();
      state.ResumeTiming();
      if (!car) {
        state.SkipWithError("no car after a restart");
        return;
      }
    }
  }
  if (physicsCount > 0 && physicsNs > 0 && physicsCpu > 0) {
    const double frames = double(frameCount), steps = double(physicsCount);
    state.counters["ratio_to_physics_wall"] = (frameNs / frames) / (physicsNs / steps);
    state.counters["ratio_to_physics_cpu"] = (frameCpu / frames) / (physicsCpu / steps);
  }
  state.counters["frame_us"] = frameNs / double(frameCount) / 1000.0;
  state.counters["allocs_per_frame"] = double(frameAllocs) / double(frameCount);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
