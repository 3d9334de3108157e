// Scene loading as the game does it: from the menu scene, an asynchronous load of the gameplay
// scene through the engine, the menu unloaded, the level built, woken and through its first frame.
#include <chrono>
#include <string>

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

// Wall time and allocations of each timed call, and their means as counters.
struct Tally {
  double ns = 0;
  std::uint64_t allocs = 0;
  int runs = 0;
  template <class F>
  bool Time(F&& f) {
    const std::uint64_t a0 = skybench::Allocations();
    const auto t0 = Clock::now();
    const bool ok = f();
    ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
    allocs += skybench::Allocations() - a0;
    runs += ok ? 1 : 0;
    return ok;
  }
  void Report(benchmark::State& state, const std::string& what) const {
    state.counters[what + "_ms"] = runs > 0 ? ns / double(runs) / 1e6 : 0;
    state.counters["allocs_per_" + what] = runs > 0 ? double(allocs) / double(runs) : 0;
  }
};

void BM_SceneLoadAsync(benchmark::State& state) {
  skybench::GameDriver game;
  game.Launch(1);
  game.Frames(60);  // the menu settles (its first-frame work is not the load's)
  Tally loads;
  for (auto _ : state) {
    const bool ok = loads.Time([&] { return FinishLoad(game, *game.engine().LoadSceneAsync(2)); });
    sky::Scene* active = game.engine().ActiveScene();
    if (!ok || !active || active->buildIndex() != 2) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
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
  loads.Report(state, "load");
}
BENCHMARK(BM_SceneLoadAsync)->Unit(benchmark::kMillisecond);

// The level's Restart button, from the press (the interstitial's request and close, the dispatch)
// through the asynchronous reload to the new level's first frame.
void BM_LevelRestart(benchmark::State& state) {
  skybench::GameDriver game;
  game.Launch(2, 0);
  game.Frames(30);
  Tally restarts;
  for (auto _ : state) {
    const bool ok = restarts.Time([&] {
      const bool done = game.Restart();
      game.Frames(1);
      return done;
    });
    if (!ok) {
      state.SkipWithError("the Restart button did not reload the level");
      return;
    }
  }
  restarts.Report(state, "restart");
}
BENCHMARK(BM_LevelRestart)->Unit(benchmark::kMillisecond);

}  // namespace
