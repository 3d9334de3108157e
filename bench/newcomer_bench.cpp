// A first-time player who sees only the screen, per course (skyline-sim --autoplay L --newcomer):
// finished, resets and times print as counters, and the label lists where each crash happened.
#include <benchmark/benchmark.h>
#include <chrono>
#include <sstream>

#include "app/sim/Newcomer.h"

#ifndef SKY_CONTENT_DIR
#define SKY_CONTENT_DIR "content"
#endif

namespace {

void BM_Newcomer(benchmark::State& state) {
  sky::NewcomerOptions opt;
  opt.contentRoot = SKY_CONTENT_DIR;
  opt.level = int(state.range(0));
  opt.quiet = true;
  sky::NewcomerResult r;
  double wall = 0;
  for (auto _ : state) {
    std::ostringstream out;
    const auto t0 = std::chrono::steady_clock::now();
    r = sky::RunNewcomer(opt, out);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["finished"] = r.finished ? 1 : 0;
  state.counters["resets"] = r.resets;
  state.counters["total_s"] = r.total;
  state.counters["sim_to_wall"] = wall > 0 ? r.total * double(state.iterations()) / wall : 0;
  state.SetLabel(sky::NewcomerFigures(opt.level, r));
}
BENCHMARK(BM_Newcomer)->DenseRange(0, 19)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
