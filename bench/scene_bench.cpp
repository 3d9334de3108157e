// Scene loading as the game does it: from the menu scene, an asynchronous load of the gameplay
// scene through the engine, the menu unloaded, the level built, woken and through its first frame.
#include <chrono>

#include <benchmark/benchmark.h>

#include "AllocCount.h"
#include "GameDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames until `op` is done, at most `limit`; then one more, the new scene's first.
bool FinishLoad(skybench::GameDriver& game, const sky::AsyncOperation& op, int limit = 60) {
  for (int i = 0; i < limit && !op.isDone; ++i) game.Frames(1);
  if (!op.isDone) return false;
  game.Frames(1);
  return true;
}

void BM_SceneLoadAsync(benchmark::State& state) {
  skybench::GameDriver game;
  game.Launch(1);
  game.Frames(60);  // the menu settles (its first-frame work is not the load's)
  double loadNs = 0;
  int loads = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t a0 = skybench::Allocations();
    const auto t0 = Clock::now();
    auto op = game.engine().LoadSceneAsync(2);
    const bool ok = FinishLoad(game, *op);
    loadNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
    allocs += skybench::Allocations() - a0;
    sky::Scene* active = game.engine().ActiveScene();
    if (!ok || !active || active->buildIndex() != 2) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    ++loads;
    state.PauseTiming();
    auto back = game.engine().LoadSceneAsync(1);
    const bool home = FinishLoad(game, *back);
    game.Frames(30);
    state.ResumeTiming();
    if (!home) {
      state.SkipWithError("the menu scene did not load again");
      return;
    }
  }
  state.counters["load_ms"] = loads > 0 ? loadNs / double(loads) / 1e6 : 0;
  state.counters["allocs_per_load"] = loads > 0 ? double(allocs) / double(loads) : 0;
}
BENCHMARK(BM_SceneLoadAsync)->Unit(benchmark::kMillisecond);

// The level's Restart button, from the press (the interstitial's request and close, the dispatch)
// through the asynchronous reload to the new level's first frame.
void BM_LevelRestart(benchmark::State& state) {
  skybench::GameDriver game;
  game.Launch(2, 0);
  game.Frames(30);
  double ns = 0;
  int restarts = 0;
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    const std::uint64_t a0 = skybench::Allocations();
    const auto t0 = Clock::now();
    const bool ok = game.Restart();
    game.Frames(1);
    ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
    allocs += skybench::Allocations() - a0;
    if (!ok) {
      state.SkipWithError("the Restart button did not reload the level");
      return;
    }
    ++restarts;
  }
  state.counters["restart_ms"] = restarts > 0 ? ns / double(restarts) / 1e6 : 0;
  state.counters["allocs_per_restart"] = restarts > 0 ? double(allocs) / double(restarts) : 0;
}
BENCHMARK(BM_LevelRestart)->Unit(benchmark::kMillisecond);

}  // namespace
