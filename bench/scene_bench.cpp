// Scene loading as the game does it: from the menu scene, an asynchronous load of the gameplay
// scene through the engine, the menu unloaded, the level built, woken and through its first frame.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// One load of the gameplay scene from the menu, frame by frame.
struct LoadFrames {
  bool ok = false;
  double totalMs = 0;
  double longestMs = 0;  // the longest single frame of the load
  std::uint64_t allocs = 0;
};

LoadFrames TimeLoad(skybench::GameDriver& game) {
  LoadFrames r;
  const std::uint64_t a0 = skybench::Allocations();
  auto frame = [&] {
    const auto t0 = Clock::now();
    game.Frames(1);
    const double ms = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()) / 1e6;
    r.totalMs += ms;
    r.longestMs = std::max(r.longestMs, ms);
  };
  const auto t0 = Clock::now();
  std::shared_ptr<sky::AsyncOperation> op = game.engine().LoadSceneAsync(2);
  op->allowSceneActivation = false;  // as the loading routines do: held back until the data is ready
  r.totalMs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()) / 1e6;
  for (int i = 0; i < 60 && !op->isDone; ++i) {
    if (op->progress > 0.89f) op->allowSceneActivation = true;
    frame();
  }
  if (op->isDone) frame();  // the new scene's first frame
  r.allocs = skybench::Allocations() - a0;
  sky::Scene* active = game.engine().ActiveScene();
  r.ok = op->isDone && active && active->buildIndex() == 2;
  return r;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The gameplay scene with course N (the argument) loaded from the menu scene, as the level
// list's play button does (activation held back until the progress passes 0.89). `first_load_ms` is the load in a fresh
// app (nothing parsed or built before: what the player waits for the first time), the median of several fresh apps,
// with `first_longest_frame_ms` its longest single frame and `allocs_per_first_load`; `load_ms` and `allocs_per_load`
// are the loads of the timed iterations, each after a return to the menu in the same app (warm: the files parsed, the
// templates built once already).
void BM_SceneLoadAsync(benchmark::State& state) {
  const int level = int(state.range(0)) - 1;
  constexpr int kFreshApps = 7;
  std::vector<double> firstMs, firstLongest, firstAllocs;
  for (int i = 0; i < kFreshApps; ++i) {
    skybench::GameDriver fresh;
    fresh.Launch(1, level);
    fresh.Frames(60);  // the menu settles (its first-frame work is not the load's)
    const LoadFrames cold = TimeLoad(fresh);
    if (!cold.ok) {
      state.SkipWithError("the gameplay scene did not load in a fresh app");
      return;
    }
    firstMs.push_back(cold.totalMs);
    firstLongest.push_back(cold.longestMs);
    firstAllocs.push_back(double(cold.allocs));
  }

  skybench::GameDriver game;
  game.Launch(1, level);
  game.Frames(60);
  double ms = 0, longest = 0, allocs = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    const LoadFrames warm = TimeLoad(game);
    if (!warm.ok) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    ms += warm.totalMs;
    longest = std::max(longest, warm.longestMs);
    allocs += double(warm.allocs);
    ++runs;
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
  state.counters["first_load_ms"] = Median(firstMs);
  state.counters["first_longest_frame_ms"] = Median(firstLongest);
  state.counters["allocs_per_first_load"] = Median(firstAllocs);
  state.counters["load_ms"] = runs > 0 ? ms / double(runs) : 0;
  state.counters["longest_frame_ms"] = longest;
  state.counters["allocs_per_load"] = runs > 0 ? allocs / double(runs) : 0;
  char label[32];
  std::snprintf(label, sizeof label, "course%02d", level + 1);
  state.SetLabel(label);
}
BENCHMARK(BM_SceneLoadAsync)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(10)->Arg(20);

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
