// The ghost: encoding and decoding a run's poses (bytes and time per pose), and playing it back
// in the real gameplay scene (the ghost's work per physics step against a whole frame).
#include <stdlib.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/boot/GameApp.h"
#include "engine/app/Services.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PrefStore.h"
#include "game/play/GhostCar.h"
#include "game/play/GhostFile.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace {

// Speeding up to 40 m/s along a winding road with bumps, pitching and rolling a little.
GhostRun Winding(size_t poses) {
  GhostRun run{"Course01", "Vehicle01", float(poses) * 0.02f, {}};
  run.poses.reserve(poses);
  for (size_t i = 0; i < poses; ++i) {
    const float t = float(i) * 0.02f;
    const float speed = std::min(40.f, 4.f * t), heading = 0.3f * std::sin(0.05f * t);
    const sky::Quat q = glm::angleAxis(heading, sky::Vec3(0, 1, 0)) *
                        glm::angleAxis(0.035f * std::sin(2.1f * t), sky::Vec3(1, 0, 0)) *
                        glm::angleAxis(0.026f * std::sin(1.3f * t), sky::Vec3(0, 0, 1));
    run.poses.push_back({{200.f * std::sin(heading), 56.72f + 0.05f * std::sin(1.7f * t), speed * t}, q});
  }
  return run;
}

// Arg: minutes of driving.
void BM_GhostEncode(benchmark::State& state) {
  const GhostRun run = Winding(size_t(state.range(0)) * 60 * 50);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = ghost::Encode(run);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  const double poses = double(run.poses.size());
  state.counters["bytes_per_pose"] = double(bytes) / poses;
  state.counters["kB_per_hour"] = double(bytes) / poses * 180000.0 / 1000.0;
  state.counters["time_per_pose"] =
      benchmark::Counter(poses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GhostEncode)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_GhostDecode(benchmark::State& state) {
  const GhostRun run = Winding(size_t(state.range(0)) * 60 * 50);
  const std::vector<uint8_t> bytes = ghost::Encode(run);
  for (auto _ : state) {
    GhostDecoded d = ghost::Decode(bytes);
    benchmark::DoNotOptimize(d.run.poses.data());
  }
  state.counters["time_per_pose"] = benchmark::Counter(
      double(run.poses.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GhostDecode)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);

// Level 1 of the gameplay scene with a ten-minute ghost on it: one playback step of the ghost
// car (its pose set, its parts following), with a whole frame of the scene timed beside it.
void BM_GhostPlaybackStep(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "ghost-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const GhostRun run = Winding(10 * 60 * 50);
  sky::RegisterAllTypes();
  sky::Services services = sky::MakeSimServices();
  services.userDataDir = dir;
  std::unique_ptr<sky::PrefStore> prefs = sky::MakeMemoryPrefStore();
  prefs->SetFloat("BestTime_0", run.time);
  if (!ghost::Save(ghost::PathFor(dir, 0), run).empty()) {
    state.SkipWithError("ghost not saved");
    return;
  }
  {
    sky::GameApp app(services, *prefs, SKY_CONTENT_DIR);
    app.Launch(2);
    app.Tick(sky::Engine::kFixedStepNs);
    auto* g = static_cast<GhostCar*>(app.engine().FindComponentByType("GhostCar", true));
    if (!g) {
      state.SkipWithError("no ghost in the level");
    } else {
      using Clock = std::chrono::steady_clock;
      double frameNs = 0, stepNs = 0;
      int64_t frames = 0, step = 0;
      auto batch = Clock::now();
      for (auto _ : state) {
        g->ShowAfterSteps(step);
        step = (step + 1) % int64_t(run.poses.size());
        if (step % 64 == 0) {
          stepNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - batch).count());
          state.PauseTiming();
          const auto t0 = Clock::now();
          app.Tick(sky::Engine::kFixedStepNs);
          frameNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
          ++frames;
          state.ResumeTiming();
          batch = Clock::now();
        }
      }
      // At most one ghost step falls in a 60 Hz frame.
      if (frames > 0) {
        state.counters["frame_us"] = frameNs / double(frames) / 1000.0;
        state.counters["step_share_of_frame"] = (stepNs / double(frames * 64)) / (frameNs / double(frames));
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GhostPlaybackStep);

}  // namespace
