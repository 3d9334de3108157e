// A person on a keyboard, per course: on/off keys with a 0.15 s reaction drive each level
// (skyline-sim --autoplay L --keys), and the figures print as counters.
#include <benchmark/benchmark.h>
#include <chrono>
#include <sstream>

#include "app/sim/Autoplay.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace {

void BM_AutoplayKeys(benchmark::State& state) {
  sky::AutoplayOptions opt;
  opt.contentRoot = SKY_CONTENT_DIR;
  opt.level = int(state.range(0));
  opt.keys = true;
  opt.quiet = true;
  sky::AutoplayResult r;
  double wall = 0;
  for (auto _ : state) {
    std::ostringstream out;
    const auto t0 = std::chrono::steady_clock::now();
    r = sky::RunAutoplay(opt, out);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["finished"] = r.finished ? 1 : 0;
  state.counters["finish_s"] = r.finished ? r.finishTime : 0;
  state.counters["resets"] = r.resets;
  state.counters["checkpoints"] = r.checkpoints;
  state.counters["sim_to_wall"] = wall > 0 ? r.simulated * double(state.iterations()) / wall : 0;
  state.SetLabel(sky::KeysFigures(opt.level, r));
}
BENCHMARK(BM_AutoplayKeys)->DenseRange(0, 19)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
