// Rewind and the gameplay frame: one record plus one playback step with an hour of driving in
// the buffer against a minute, and one frame of the real gameplay scene while driving.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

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
// of one physics step each. The bare world step of the same scene is timed beside it.
void BM_GameplayFrame(benchmark::State& state) {
  sky::RegisterAllTypes();
  sky::Services services = sky::MakeSimServices();
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  sky::GameApp app(services, *prefs, SKY_CONTENT_DIR);
  app.Launch(2);
  sky::Engine& engine = app.engine();
  sky::PhysicsModule* physics = nullptr;
  for (sky::EngineModule* m : engine.Modules())
    if (auto* p = dynamic_cast<sky::PhysicsModule*>(m)) physics = p;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) app.Tick(sky::Engine::kFixedStepNs);
  };
  sky::VehicleController* car = nullptr;
  sky::RacingLine* line = nullptr;
  auto start = [&] {
    frames(int(6.1 / 0.02));  // the countdown hands over control at 6 s
    car = sky::VehicleController::activePlayer.Get();
    line = engine.FindObjectOfType<sky::RacingLine>();
    if (car && line) car->EnableAutopilot(*line);
  };
  start();
  if (!physics || !car || !line) {
    state.SkipWithError("gameplay scene without physics, car or course");
    return;
  }
  double frameNs = 0, physicsNs = 0;
  int64_t frameCount = 0, physicsCount = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    app.Tick(sky::Engine::kFixedStepNs);
    frameNs += Ns(t0, Clock::now());
    ++frameCount;
    if (frameCount % 8 == 0) {
      const auto b0 = Clock::now();
      physics->world().Step(0.02);
      physicsNs += Ns(b0, Clock::now());
      ++physicsCount;
    }
    GameManger* gm = GameManger::Agent.Get();
    // A halt, a win or the end of the line: start the attempt again, off the clock.
    if (!car || engine.timeScale == 0 || (gm && gm->victoryReached()) || !car->autopilot() ||
        car->autopilot()->Finished()) {
      state.PauseTiming();
      if (gm) gm->OnRestart_C();
      frames(10);
      start();
      state.ResumeTiming();
      if (!car || !line) {
        state.SkipWithError("no car after a restart");
        return;
      }
    }
  }
  if (physicsCount > 0 && physicsNs > 0)
    state.counters["ratio_to_physics"] = (frameNs / double(frameCount)) / (physicsNs / double(physicsCount));
  state.counters["frame_us"] = frameNs / double(frameCount) / 1000.0;
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
