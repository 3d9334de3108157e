// The whole game loop, as a player would run it: the real gameplay scene with every controller,
// the ads SDK and analytics, the autopilot driving, and the reloads of the Restart button.
#include <chrono>

#include <benchmark/benchmark.h>

#include "GameDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr double kFrameSeconds = double(skybench::GameDriver::kFrameNs) / 1e9;

// Level index 1 (course02) from the launch of the gameplay scene to the victory, then the Restart
// button's reload; each iteration is one such attempt.
void BM_AutoplayLevel(benchmark::State& state) {
  skybench::GameDriver game;
  game.Launch(2, 1);
  double simulated = 0, wall = 0;
  int wins = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.Frames(skybench::GameDriver::kCountdownFrames);
    int frames = skybench::GameDriver::kCountdownFrames;
    if (!game.TakeWheel()) {
      state.SkipWithError("no car or course after the countdown");
      return;
    }
    // Five minutes of play at most; the course takes well under one.
    for (int k = 0; k < 5 * 60 * 60; ++k, ++frames) {
      GameManger* gm = GameManger::Agent.Get();
      if (gm && gm->victoryReached()) {
        ++wins;
        break;
      }
      game.Frames(1);
    }
    if (!game.Restart()) {
      state.SkipWithError("the Restart button did not reload the level");
      return;
    }
    wall += Seconds(t0, Clock::now());
    simulated += double(frames) * kFrameSeconds;
  }
  state.counters["sim_to_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["wins"] = double(wins);
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Thirty simulated minutes of level 1 with a restart every 60 s, reloads included.
void BM_GameLoop(benchmark::State& state) {
  constexpr int kMinutes = 30;
  constexpr int kFramesPerMinute = 60 * 60;
  double simulated = 0, wall = 0, cpu = 0;
  int restarts = 0;
  for (auto _ : state) {
    skybench::GameDriver game;
    game.Launch(2, 0);
    const auto t0 = Clock::now();
    const double c0 = skybench::ProcessCpuNs();
    std::int64_t frames = 0;
    for (int minute = 0; minute < kMinutes; ++minute) {
      game.Frames(skybench::GameDriver::kCountdownFrames);
      game.TakeWheel();
      game.Frames(kFramesPerMinute - skybench::GameDriver::kCountdownFrames);
      frames += kFramesPerMinute;
      // The reload's frames count as wall time but not as play: counting them would flatter us.
      if (!game.Restart()) {
        state.SkipWithError("the Restart button did not reload the level");
        return;
      }
      ++restarts;
    }
    wall += Seconds(t0, Clock::now());
    cpu += (skybench::ProcessCpuNs() - c0) / 1e9;
    simulated += double(frames) * kFrameSeconds;
  }
  state.counters["sim_to_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["sim_to_cpu"] = cpu > 0 ? simulated / cpu : 0;
  state.counters["restarts"] = double(restarts);
}
BENCHMARK(BM_GameLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
